/*
 * Runs the launch_installed_app command on real files under the test's root. A shell script in
 * place of the program reports its folder and argument count through a file, and the failure cases
 * compare error messages.
 */
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class LaunchTest : public InstallerTest {};

TEST_F(LaunchTest, StartsTheProgramDetachedInItsOwnFolder) {
  // A shell would split or expand the space, quotes and $HOME, so the final comparison shows that
  // the path is used literally.
  fs::path folder = root() / "it's a \"folder\" $HOME";
  fs::path program = folder / "Zelvorant.exe";
  // A studio stand-in that records where it runs and what it was given.
  write_file(program, "#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n");
  fs::permissions(program, fs::perms::owner_all);

  auto result = call("launch_installed_app", {{"exePath", program.string()}});
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(result->is_null());
  // The script runs on its own, so its output is polled; two newlines mean that both echoed lines
  // are complete.
  ASSERT_TRUE(eventually(
      [&] {
        std::string text = read_file(folder / "started.txt");
        return std::count(text.begin(), text.end(), '\n') == 2;
      },
      10s));
  EXPECT_EQ(read_file(folder / "started.txt"), folder.string() + "\n0\n");
}

TEST_F(LaunchTest, MissingAndUnstartablePrograms) {
  fs::path missing = root() / "nothing" / "Zelvorant.exe";
  auto not_found = call("launch_installed_app", {{"exePath", missing.string()}});
  ASSERT_FALSE(not_found.ok());
  EXPECT_EQ(not_found.error().message, "Executable not found: " + missing.string());

  fs::path not_executable = root() / "Zelvorant.exe";
  write_file(not_executable, "not a program");
  // The file exists but has no execute bit, so it passes the existence check and fails at the
  // start itself.
  fs::permissions(not_executable, fs::perms::owner_read | fs::perms::owner_write);
  auto failed = call("launch_installed_app", {{"exePath", not_executable.string()}});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "Failed to launch Zelvorant Studio: Permission denied");

  auto no_argument = call("launch_installed_app", Json::object());
  ASSERT_FALSE(no_argument.ok());
  EXPECT_NE(no_argument.error().message.find("exePath"), std::string::npos);
}

}  // namespace
}  // namespace zv::setup::testing
