#include "tests/workspace/workspace_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/workspace/workspace_commands.h"
#include "platform/linux/process/child_process.h"

namespace zv::testing {

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::string bytes;
  char buffer[65536];
  // The last, partial read fails yet still delivers bytes, so gcount is checked too: 70000 bytes
  // arrive as 65536, then 4464.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
  }
  return bytes;
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::string git(const std::filesystem::path& repo, std::vector<std::string> arguments) {
  ChildCommand command;
  command.program = "git";
  // Git accepts -c only before the subcommand. These override the user's own settings, which could
  // otherwise demand a signing key or alter line endings.
  command.arguments = {"-c", "commit.gpgsign=false", "-c", "core.autocrlf=false"};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.working_directory = repo.native();
  command.environment = {{"GIT_AUTHOR_NAME", "Test"},
                         {"GIT_AUTHOR_EMAIL", "test@example.invalid"},
                         {"GIT_COMMITTER_NAME", "Test"},
                         {"GIT_COMMITTER_EMAIL", "test@example.invalid"}};
  auto run = run_child(command);
  if (!run.ok()) {
    ADD_FAILURE() << "git could not start: " << run.error().message;
    return {};
  }
  // A non-zero exit marks the test failed but does not stop it, and the output is still returned.
  EXPECT_EQ(run->exit_code, 0) << "git failed: " << run->err.bytes;
  return run->out.bytes;
}

void init_repo(const std::filesystem::path& repo) {
  std::filesystem::create_directories(repo);
  git(repo, {"init", "-q", "-b", "main"});
}

void commit_all(const std::filesystem::path& repo, const std::string& message) {
  git(repo, {"add", "-A"});
  // Git exits non-zero when nothing is staged, so calling this without changes fails the test.
  git(repo, {"commit", "-q", "-m", message});
}

Result<std::optional<std::string>> FakeFolderDialog::pick_folder(const Texts& asked) {
  ++calls;
  texts = asked;
  switch (answer) {
    case Answer::chosen:
      return std::optional<std::string>{folder};
    case Answer::cancelled:
      // Cancelling is a success holding no folder; only a lost dialog yields an error.
      return std::optional<std::string>{};
    case Answer::lost:
      break;
  }
  return make_error("the dialog closed without an answer");
}

void RecordingEvents::emit(std::string_view event, const Json& payload) {
  {
    // The lock ends before the notification, so a woken waiter can take the mutex at once.
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
  }
  told_.notify_all();
}

std::vector<ToldEvent> RecordingEvents::of_run(const std::string& id) const {
  std::lock_guard lock(mutex_);
  std::vector<ToldEvent> found;
  for (const auto& event : events_) {
    if (event.payload.is_object() && event.payload.value("id", "") == id) found.push_back(event);
  }
  return found;
}

bool RecordingEvents::wait_for(const std::string& id,
                               const std::function<bool(const std::vector<ToldEvent>&)>& ready,
                               std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // of_run locks the mutex itself and returns copies, so it must be called unlocked. Checking
  // before the deadline means even a zero timeout tests the condition once.
  while (!ready(of_run(id))) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A short wait, so that an event told between the check and the wait is not missed for long.
    std::unique_lock lock(mutex_);
    told_.wait_for(lock, std::chrono::milliseconds(20));
  }
  return true;
}

RecordingEvents& recorded_events() {
  // Never deleted, so a run still emitting during program exit finds a live sink.
  static auto* events = new RecordingEvents();
  return *events;
}

WorkspaceHarness::WorkspaceHarness() {
  // Members are built before this body, so the dispatcher already refers to the table being filled
  // here.
  register_workspace_commands(table, dialog, events);
}

}  // namespace zv::testing
