#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/command_table.h"
#include "core/app/dispatcher.h"
#include "core/app/services.h"
#include "core/app/worker_pool.h"
#include "tests/support/temp_dir.h"

namespace zv::testing {

// Creates the file and any missing folders above it.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);
// `count` lines "line 1\n" … "line N\n".
std::string numbered_lines(int count);

// Runs git in `repo` with a fixed identity and fails the test when git fails.
std::string git(const std::filesystem::path& repo, std::vector<std::string> arguments);
// A fresh repository on branch "main", optionally with one commit of `files`.
void init_repo(const std::filesystem::path& repo);
void commit_all(const std::filesystem::path& repo, const std::string& message = "commit");

// A folder dialog whose answers the test sets.
class FakeFolderDialog : public FolderDialog {
 public:
  enum class Answer { chosen, cancelled, lost };
  Result<std::optional<std::string>> pick_folder(const Texts& texts) override;

  Answer answer = Answer::cancelled;
  std::string folder;
  int calls = 0;
  // What the last call asked the dialog to say.
  Texts texts;
};

// An event the core told, as the page would receive it.
struct ToldEvent {
  std::string name;
  Json payload;
};

// Keeps every event told to it and lets a test wait for the one it expects.
class RecordingEvents : public EventSink {
 public:
  void emit(std::string_view event, const Json& payload) override;
  // The events so far that concern the terminal run `id`.
  std::vector<ToldEvent> of_run(const std::string& id) const;
  // Waits until `ready` holds for the run's events; false after `timeout`.
  bool wait_for(const std::string& id,
                const std::function<bool(const std::vector<ToldEvent>&)>& ready,
                std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable told_;
  std::vector<ToldEvent> events_;
};

// One sink for the whole test program: terminal runs may outlive a test's harness.
RecordingEvents& recorded_events();

// The workspace commands in a real table, run through the real dispatcher and
// worker pool, as the interface calls them.
class WorkspaceHarness {
 public:
  WorkspaceHarness();
  Result<Json> call(std::string_view name, const Json& args) { return dispatcher.call(name, args); }

  FakeFolderDialog dialog;
  RecordingEvents& events = recorded_events();
  CommandTable table;
  WorkerPool pool;
  Dispatcher dispatcher{table, pool};
};

}  // namespace zv::testing
