#pragma once

#include <filesystem>
#include <initializer_list>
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
  Result<std::optional<std::string>> pick_folder() override;

  Answer answer = Answer::cancelled;
  std::string folder;
  int calls = 0;
};

// The workspace commands in a real table, run through the real dispatcher and
// worker pool, as the interface calls them.
class WorkspaceHarness {
 public:
  WorkspaceHarness();
  Result<Json> call(std::string_view name, const Json& args) { return dispatcher.call(name, args); }

  FakeFolderDialog dialog;
  CommandTable table;
  WorkerPool pool;
  Dispatcher dispatcher{table, pool};
};

}  // namespace zv::testing
