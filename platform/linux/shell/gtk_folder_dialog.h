#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/services.h"

namespace zv::platform {

class StudioWindow;

// The name of the test hook: when this variable is set, the folder dialog
// shows nothing and answers its value at once (an empty value answers
// "cancelled"). Automated tests use it to answer the dialog without a person.
inline constexpr const char* kFolderDialogTestHook = "ZELVORANT_TEST_FOLDER_DIALOG";

// The native folder dialog (GtkFileChooserNative in folder mode). Called from
// a worker thread: the dialog is shown on the GTK thread and the caller waits
// for the answer.
class GtkFolderDialog final : public FolderDialog {
 public:
  enum class Display { available, unavailable };
  explicit GtkFolderDialog(Display display) : display_(display) {}

  // Makes the dialog modal for the studio's window.
  void set_parent(StudioWindow* parent) { parent_ = parent; }

  Result<std::optional<std::string>> pick_folder(const Texts& texts) override;

  // What a dialog shows: its title, button labels and the folder it opens in
  // (none: the dialog chooses).
  struct Request {
    std::string title;
    std::string accept_label;
    std::string cancel_label;
    std::optional<std::string> start_folder;
  };
  // The same dialog with the caller's texts and starting folder.
  Result<std::optional<std::string>> pick_folder(const Request& request);

  // Answers every dialog still waiting with "cancelled" and every later call
  // at once: the GTK loop has ended and would never answer them.
  void shutdown();

 private:
  using Answer = std::promise<std::optional<std::string>>;

  void answer(const std::shared_ptr<Answer>& pending, std::optional<std::string> folder);

  const Display display_;
  StudioWindow* parent_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Answer>> pending_;
  bool shut_down_ = false;
};

}  // namespace zv::platform
