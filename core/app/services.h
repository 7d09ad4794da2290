#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// Shell services that core code uses through these small interfaces. The
// platform layer implements them; tests replace them.

// Sends an event from the core to the interface ("zelvorant-auth-callback").
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, const Json& payload) = 0;
};

// Opens a URL or path with the system's default handler.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual Status open(const std::string& url_or_path) = 0;
};

// The native folder dialog. Blocks the calling (worker) thread until the user
// chooses: the folder, or nullopt when the dialog is cancelled. An error when
// the dialog cannot be shown or its answer is lost, so that a failure never
// looks like a cancel.
class FolderDialog {
 public:
  // What the dialog says: the interface passes them in its language; these
  // are the reference texts.
  struct Texts {
    std::string title = "Выберите папку проекта — Zelvorant";
    std::string accept = "Выбрать";
    std::string cancel = "Отмена";
  };

  virtual ~FolderDialog() = default;
  virtual Result<std::optional<std::string>> pick_folder(const Texts& texts) = 0;
};

// Brings the main window to the front (after a browser sign-in).
class WindowActivator {
 public:
  virtual ~WindowActivator() = default;
  virtual void bring_to_front() = 0;
};

}  // namespace zv
