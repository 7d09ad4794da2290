/*
 * Drives the workspace commands by name with JSON arguments, as a caller of the command table
 * would, and checks the answers and the exact error texts. WorkspaceHarness supplies the table, a
 * dispatcher and a fake folder dialog; the tests set up real files and repositories in temporary
 * folders. Most calls go through harness.call and yield their result at once, while the overlap
 * test uses the dispatcher and collects replies through futures. File contents and dialog call
 * counts show whether a refused command had any effect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>

#include "core/workspace/workspace_commands.h"
#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::FakeFolderDialog;
using testing::WorkspaceHarness;

TEST(WorkspaceCommands, AllRunOnTheWorkerPool) {
  WorkspaceHarness harness;
  // The comparison includes the order, which is alphabetical. A new command has to be added here
  // at its sorted place.
  EXPECT_EQ(
      harness.table.names(),
      (std::vector<std::string>{
          "cancel_terminal_command", "delete_project_file", "get_git_diff", "get_git_diff_page",
          "get_git_status", "get_project_summary", "list_project_files", "list_terminal_commands",
          "pick_project_folder", "read_project_file", "read_project_text", "run_terminal_command",
          "start_terminal_command", "write_project_file"}));
  for (const std::string& name : harness.table.names()) {
    EXPECT_EQ(harness.table.find(name)->runs_on, RunsOn::worker) << name;
  }
}

TEST(WorkspaceCommands, RefuseBadArgumentsBeforeRunning) {
  WorkspaceHarness harness;
  testing::TempDir dir;
  const fs::path target = dir / "never.txt";
  struct Case {
    std::string command;
    Json args;
    std::string error;
  };
  // The wording tells required keys from nullable ones: `content` as 5 gives "expected a string",
  // `root` as 1 gives "expected a string or null". For delete_project_file `root` is required,
  // while write_project_file accepts a call without it.
  const std::vector<Case> cases = {
      {"get_project_summary", Json::object(),
       "invalid args `path` for command `get_project_summary`: missing required key path"},
      {"write_project_file",
       {{"path", target.native()}},
       "invalid args `content` for command `write_project_file`: missing required key content"},
      {"write_project_file",
       {{"path", target.native()}, {"content", 5}},
       "invalid args `content` for command `write_project_file`: expected a string, found an "
       "integer"},
      {"write_project_file",
       {{"path", target.native()}, {"content", "x"}, {"root", 1}},
       "invalid args `root` for command `write_project_file`: expected a string or null, found an "
       "integer"},
      {"delete_project_file",
       {{"path", target.native()}},
       "invalid args `root` for command `delete_project_file`: missing required key root"},
      {"get_git_diff",
       {{"root", dir.path().native()}, {"filePath", true}},
       "invalid args `filePath` for command `get_git_diff`: expected a string or null, found a "
       "boolean"},
      {"run_terminal_command",
       {{"root", nullptr}, {"command", "touch never.txt"}},
       "invalid args `root` for command `run_terminal_command`: expected a string, found null"},
      {"start_terminal_command",
       {{"root", dir.path().native()}},
       "invalid args `command` for command `start_terminal_command`: missing required key "
       "command"},
      {"cancel_terminal_command",
       {{"id", 7}},
       "invalid args `id` for command `cancel_terminal_command`: expected a string, found an "
       "integer"},
  };
  for (const Case& c : cases) {
    auto result = harness.call(c.command, c.args);
    ASSERT_FALSE(result.ok()) << c.command;
    EXPECT_EQ(result.error().message, c.error);
  }
  // Some of the refused writes named this path with usable content, so its absence shows that the
  // arguments are checked before the command runs.
  EXPECT_FALSE(fs::exists(target));
}

TEST(WorkspaceCommands, PickProjectFolderAnswersTheChoiceOrNull) {
  WorkspaceHarness harness;
  harness.dialog.answer = FakeFolderDialog::Answer::chosen;
  harness.dialog.folder = "/home/user/Проекты/app";
  // Null arguments are taken like an empty object, which the later calls pass.
  auto chosen = harness.call("pick_project_folder", nullptr);
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(*chosen, "/home/user/Проекты/app");

  harness.dialog.answer = FakeFolderDialog::Answer::cancelled;
  auto cancelled = harness.call("pick_project_folder", Json::object());
  ASSERT_TRUE(cancelled.ok());
  // Cancelling is a successful answer of null; only a dialog that closes without answering is an
  // error.
  EXPECT_EQ(*cancelled, Json(nullptr));

  harness.dialog.answer = FakeFolderDialog::Answer::lost;
  auto lost = harness.call("pick_project_folder", Json::object());
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(lost.error().message,
            "Ошибка диалога выбора папки: the dialog closed without an answer");
  EXPECT_EQ(harness.dialog.calls, 3);
}

TEST(WorkspaceCommands, PickProjectFolderSaysWhatTheInterfaceAsks) {
  WorkspaceHarness harness;
  ASSERT_TRUE(harness.call("pick_project_folder", nullptr).ok());
  EXPECT_EQ(harness.dialog.texts.title, "Выберите папку проекта — Zelvorant");
  EXPECT_EQ(harness.dialog.texts.accept, "Выбрать");
  EXPECT_EQ(harness.dialog.texts.cancel, "Отмена");

  ASSERT_TRUE(harness
                  .call("pick_project_folder", Json{{"title", "Choose the project folder"},
                                                    {"accept", "Choose"},
                                                    {"cancel", "Cancel"}})
                  .ok());
  EXPECT_EQ(harness.dialog.texts.title, "Choose the project folder");
  EXPECT_EQ(harness.dialog.texts.accept, "Choose");
  EXPECT_EQ(harness.dialog.texts.cancel, "Cancel");

  // A text left out or empty keeps the dialog's own; a text of the wrong kind is refused.
  ASSERT_TRUE(harness.call("pick_project_folder", Json{{"title", "Wählen"}, {"accept", ""}}).ok());
  // The texts of the call before are not remembered: the empty `accept` and the missing `cancel`
  // go back to the defaults, not to "Choose" and "Cancel".
  EXPECT_EQ(harness.dialog.texts.title, "Wählen");
  EXPECT_EQ(harness.dialog.texts.accept, "Выбрать");
  EXPECT_EQ(harness.dialog.texts.cancel, "Отмена");
  EXPECT_FALSE(harness.call("pick_project_folder", Json{{"title", 5}}).ok());
  // Four calls were made but only three opened the dialog: the title of the wrong kind was refused
  // before that.
  EXPECT_EQ(harness.dialog.calls, 3);
}

TEST(WorkspaceCommands, ListingAndStatusOfOneFolderOverlap) {
  WorkspaceHarness harness;
  testing::TempDir dir;
  testing::init_repo(dir.path());
  testing::write_file(dir / "src/a.ts", "export {};\n");
  testing::commit_all(dir.path());
  // Written after the commit, so it is the one change the status shows, and its two lines give the
  // total_added of 2 checked below.
  testing::write_file(dir / "src/b.ts", "1\n2\n");

  // All eight requests are dispatched before the first reply is awaited, which lets them overlap
  // on the pool.
  std::vector<std::future<Result<Json>>> replies;
  for (int round = 0; round < 4; ++round) {
    for (const char* command : {"list_project_files", "get_git_status"}) {
      // A promise can only be moved; behind a shared pointer the callback can be copied, and the
      // promise lives until the reply arrives.
      auto promise = std::make_shared<std::promise<Result<Json>>>();
      replies.push_back(promise->get_future());
      harness.dispatcher.dispatch(command, {{"root", dir.path().native()}},
                                  [promise](Result<Json> r) { promise->set_value(std::move(r)); });
    }
  }
  for (std::size_t i = 0; i < replies.size(); ++i) {
    auto reply = replies[i].get();
    ASSERT_TRUE(reply.ok()) << reply.error().message;
    // Each round queues the listing first and the status second, so even positions hold listings
    // and odd ones statuses, whatever order they finish in.
    if (i % 2 == 0) {
      EXPECT_EQ((*reply)[0]["name"], "src");
    } else {
      EXPECT_EQ((*reply)["files"][0]["path"], "src/b.ts");
      EXPECT_EQ((*reply)["total_added"], 2);
    }
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(WorkspaceCommands, TextsWithNulBytesAreNeverCutShort) {
  // The system reads a path up to its first NUL byte: "a.txt\0.bak" would
  // otherwise reach a.txt.
  WorkspaceHarness harness;
  testing::TempDir dir;
  const std::string file = (dir / "a.txt").native();
  testing::write_file(file, "original");
  // The NUL is added as a string of length one, because a literal "\0.bak" would be read as empty
  // and append nothing.
  const std::string cut = file + std::string(1, '\0') + ".bak";
  const std::string folder = dir.path().native() + std::string(1, '\0') + "x";

  auto read = harness.call("read_project_file", {{"path", cut}});
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "Не удалось открыть файл: Invalid argument");
  auto write = harness.call("write_project_file", {{"path", cut}, {"content", "lost"}});
  ASSERT_FALSE(write.ok());
  EXPECT_EQ(write.error().message, "Ошибка записи файла: Invalid argument");
  EXPECT_EQ(testing::read_file(file), "original");

  auto list = harness.call("list_project_files", {{"root", folder}});
  ASSERT_FALSE(list.ok());
  // The message repeats the whole folder text, with the NUL and what follows it.
  EXPECT_EQ(list.error().message, "Папка не найдена: " + folder);
  // These two commands have an answer for a folder that is not there, so they report false where
  // the others fail.
  EXPECT_EQ((*harness.call("get_project_summary", {{"path", folder}}))["exists"], false);
  EXPECT_EQ((*harness.call("get_git_status", {{"root", folder}}))["is_repo"], false);
  auto diff = harness.call("get_git_diff", {{"root", folder}, {"filePath", nullptr}});
  ASSERT_FALSE(diff.ok());
  EXPECT_EQ(diff.error().message, "Ошибка git diff: Invalid argument");
  // Cut at the NUL, the script would run as a harmless-looking "echo kept"; the whole text is
  // refused instead and bash does not start.
  auto run = harness.call("run_terminal_command",
                          {{"root", dir.path().native()},
                           {"command", "echo kept" + std::string(1, '\0') + "; rm a.txt"}});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().message, "Не удалось запустить bash: Invalid argument");
  EXPECT_EQ(testing::read_file(file), "original");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Runs with PATH pointing nowhere, as on a machine without Git or bash.
class WithoutPrograms {
 public:
  // PATH is copied into saved_ before setenv runs, since the pointer from getenv may not outlive
  // the change.
  WithoutPrograms() : saved_(std::getenv("PATH")) { ::setenv("PATH", "/nonexistent", 1); }
  // Restoring in the destructor also covers a test that a failed ASSERT leaves early, so later
  // tests find their programs again.
  ~WithoutPrograms() { ::setenv("PATH", saved_.c_str(), 1); }
  // A copy would put PATH back when it died, while the first object was still meant to hide the
  // programs.
  WithoutPrograms(const WithoutPrograms&) = delete;
  WithoutPrograms& operator=(const WithoutPrograms&) = delete;

 private:
  std::string saved_;
};

TEST(WorkspaceCommands, AMachineWithoutGitOrBashStillAnswers) {
  WorkspaceHarness harness;
  testing::TempDir dir;
  testing::init_repo(dir.path());
  testing::write_file(dir / "main.py", "print()\n");
  testing::commit_all(dir.path());
  testing::write_file(dir / "new.txt", "one\n");
  const std::string root = dir.path().native();

  // Comes after the repository is prepared, so the setup still has the normal PATH. Being declared
  // last, it is destroyed first, and PATH is back before the folder and the harness are torn down.
  WithoutPrograms without;
  Json summary = *harness.call("get_project_summary", {{"path", root}});
  EXPECT_EQ(summary["git_branch"], "");
  // main.py and new.txt: the count includes the uncommitted file, leaves out the repository's
  // metadata and needs no Git.
  EXPECT_EQ(summary["file_count"], 2);
  EXPECT_EQ(summary["stack"], "Python");
  // The folder is a repository, but without Git the status answers as for a plain folder instead
  // of failing.
  EXPECT_EQ((*harness.call("get_git_status", {{"root", root}}))["is_repo"], false);
  auto diff = harness.call("get_git_diff", {{"root", root}, {"filePath", "new.txt"}});
  ASSERT_FALSE(diff.ok());
  // The missing file is the git program, not new.txt, which exists. The diff has no neutral answer
  // to fall back on and so returns an error.
  EXPECT_EQ(diff.error().message, "Ошибка git diff: No such file or directory");
  auto run = harness.call("run_terminal_command", {{"root", root}, {"command", "echo hi"}});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().message, "Не удалось запустить bash: No such file or directory");
}

}  // namespace
}  // namespace zv
