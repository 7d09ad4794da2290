/*
 * Exercises the removal of an uninstaller that sits inside the folder it removes. The uninstall
 * call reports a scheduled self-delete and leaves the program in place; finish_and_exit then
 * requests the exit and starts a detached shell that deletes it later. Tests set running_program_
 * before uninstalling, since the host asks for it through a callback, and then read the recorded
 * starts and exit codes. A real shell does the deleting, so its result is polled for with a time
 * limit.
 */
#include "setup/core/installer_constants.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class SelfDeleteTest : public InstallerTest {
 protected:
  fs::path folder() const { return root() / "apps" / "Zelvorant"; }
};

TEST_F(SelfDeleteTest, CopyInsideTheFolderIsDeletedAfterFinishAndExit) {
  ASSERT_TRUE(install(folder().string()).ok());
  // The uninstaller as started from the installed applications: the real copy.
  running_program_ = folder() / "Uninstall Zelvorant.exe";
  ASSERT_TRUE(fs::exists(*running_program_));

  // Different spelling of the same folder: a trailing separator.
  auto result = uninstall(folder().string() + "/", false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE((*result)["scheduled_self_delete"].get<bool>());
  EXPECT_TRUE(fs::exists(*running_program_));
  EXPECT_TRUE(fs::exists(folder()));
  // Uninstall only leaves the deletion pending. A shell started here would begin its wait before
  // the installer has been told to finish.
  EXPECT_TRUE(launcher_.starts().empty());

  auto finished = call("finish_and_exit");
  ASSERT_TRUE(finished.ok());
  EXPECT_TRUE(finished->is_null());
  EXPECT_EQ(exit_requests_, std::vector<int>{0});
  auto starts = launcher_.starts();
  ASSERT_EQ(starts.size(), 1u);
  // The "sh" fills $0, so program and folder reach the script as $1 and $2 instead of being pasted
  // into its text. The trailing separator arrives as it was given.
  EXPECT_EQ(starts[0],
            (std::vector<std::string>{"/bin/sh", "-c", kSelfDeleteScript, "sh",
                                      running_program_->string(), (folder().string() + "/")}));
  // The shell waits about two seconds for the installer to end first.
  EXPECT_TRUE(fs::exists(*running_program_));
  EXPECT_TRUE(eventually([&] { return !fs::exists(folder()); }, 10s));
  EXPECT_FALSE(fs::exists(*running_program_));

  // Taken out: a second finish starts nothing.
  ASSERT_TRUE(call("finish_and_exit").ok());
  EXPECT_EQ(launcher_.starts().size(), 1u);
}

TEST_F(SelfDeleteTest, DeferredDeletionLeavesAFolderWithOtherFiles) {
  // If a shell expanded this path, a file named pwned would appear; the last two checks look for
  // it in the working folder and beside the install folder.
  fs::path quoted_folder = root() / "it's \"$(touch pwned)\"" / "Zelvorant";
  ASSERT_TRUE(install(quoted_folder.string(), false, false).ok());
  // A file the installer did not write: it has to survive while the uninstaller next to it goes.
  write_file(quoted_folder / "notes.txt", "mine");
  running_program_ = quoted_folder / "Uninstall Zelvorant.exe";
  auto result = uninstall(quoted_folder.string(), false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  ASSERT_TRUE((*result)["scheduled_self_delete"].get<bool>());
  ASSERT_TRUE(call("finish_and_exit").ok());
  EXPECT_TRUE(eventually([&] { return !fs::exists(*running_program_); }, 10s));
  EXPECT_EQ(read_file(quoted_folder / "notes.txt"), "mine");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(quoted_folder.parent_path() / "pwned"));
}

TEST_F(SelfDeleteTest, FinishWithNothingPendingStartsNoShell) {
  auto finished = call("finish_and_exit");
  ASSERT_TRUE(finished.ok());
  EXPECT_TRUE(launcher_.starts().empty());
  EXPECT_EQ(exit_requests_, std::vector<int>{0});
}

TEST_F(SelfDeleteTest, InsideMeansInsideByCanonicalPath) {
  write_file(root() / "a" / "Zelvorant" / "Uninstall Zelvorant.exe", "x");
  fs::create_directories(root() / "a" / "ZelvorantOther");
  fs::create_symlink(root() / "a", root() / "link");
  fs::path program = root() / "a" / "Zelvorant" / "Uninstall Zelvorant.exe";
  EXPECT_TRUE(is_inside_folder(program, root() / "a" / "Zelvorant"));
  EXPECT_TRUE(is_inside_folder(program, root() / "a" / "Zelvorant" / ""));
  EXPECT_TRUE(is_inside_folder(program, root() / "link" / "Zelvorant"));
  EXPECT_TRUE(is_inside_folder(program, root() / "a" / "." / "Zelvorant"));
  // Shares the leading text "Zelvorant", which a plain prefix comparison of the two paths would
  // accept.
  EXPECT_FALSE(is_inside_folder(program, root() / "a" / "ZelvorantOther"));
  EXPECT_FALSE(is_inside_folder(program, root() / "a" / "Zelv"));
  // Without canonical paths (nothing on disk), the parent's text decides, in any case.
  EXPECT_TRUE(is_inside_folder("/nowhere/X/Uninstall Zelvorant.exe", "/NOWHERE/x"));
  // The fallback compares the direct parent only, so a grandparent does not count as containing
  // the program.
  EXPECT_FALSE(is_inside_folder("/nowhere/X/Uninstall Zelvorant.exe", "/nowhere"));
}

}  // namespace
}  // namespace zv::setup::testing
