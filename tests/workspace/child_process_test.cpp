/*
 * Runs real programs through run_child and checks what comes back: captured output, exit code, or
 * the error that kept the child from starting. Most tests describe a small script with shell(),
 * adjust the ChildCommand and then read the result. A child that ran gives an ok result whatever
 * its exit code.
 */
#include "platform/linux/process/child_process.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace zv {
namespace {

ChildCommand shell(std::string script) {
  ChildCommand command;
  command.program = "sh";
  command.arguments = {"-c", std::move(script)};
  return command;
}

TEST(ChildProcess, CapturesBothStreamsAndTheExitCode) {
  auto run = run_child(shell("echo out; echo err >&2; exit 7"));
  ASSERT_TRUE(run.ok()) << run.error().message;
  EXPECT_EQ(run->out.bytes, "out\n");
  EXPECT_EQ(run->err.bytes, "err\n");
  EXPECT_EQ(run->exit_code, 7);
  EXPECT_FALSE(run->out.cut());
}

TEST(ChildProcess, PassesArgumentsVerbatimWithoutAShell) {
  ChildCommand command;
  command.program = "printf";
  // printf repeats its format for each argument, so every one ends in a bar and the empty last one
  // shows as a second bar after the semicolon.
  command.arguments = {"%s|", "a b", "$(touch /tmp/zv-never)", "'quoted'", ";", ""};
  auto run = run_child(command);
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run->out.bytes, "a b|$(touch /tmp/zv-never)|'quoted'|;||");
}

TEST(ChildProcess, GivesTheChildAnEmptyStandardInputAndNoTerminal) {
  // cat ends at once on empty input; the child leads a session of its own, so
  // its session id is its own process id.
  auto run = run_child(
      shell("cat; echo \"cat:$?\"; read -r _ _ _ _ _ sid _ < /proc/$$/stat; echo \"$sid $$\""));
  ASSERT_TRUE(run.ok());
  const std::string& out = run->out.bytes;
  ASSERT_EQ(out.substr(0, 6), "cat:0\n");
  // Drops the 6 bytes of "cat:0\n" and the final newline: "cat:0\n41 41\n" has 12 bytes, and 12 -
  // 7 = 5 leaves "41 41".
  std::string ids = out.substr(6, out.size() - 7);
  auto space = ids.find(' ');
  EXPECT_EQ(ids.substr(0, space), ids.substr(space + 1));
}

TEST(ChildProcess, RunsInTheFolderWithTheExtraVariables) {
  testing::TempDir dir;
  // HOME is not among the extra variables, so seeing it shows that they are added to the inherited
  // environment and do not replace it.
  ChildCommand command = shell("pwd; echo \"$ZV_ONE|$ZV_TWO|$HOME\"");
  command.working_directory = dir.path().native();
  command.environment = {{"ZV_ONE", "1"}, {"ZV_TWO", "two words"}};
  auto run = run_child(command);
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run->out.bytes,
            dir.path().native() + "\n1|two words|" + std::string(std::getenv("HOME")) + "\n");
}

TEST(ChildProcess, ReportsWhatKeepsTheChildFromStarting) {
  ChildCommand missing_program;
  missing_program.program = "zv-no-such-program";
  // A program that cannot be found is an error of run_child itself, not an exit code such as the
  // 127 a shell would give.
  auto run = run_child(missing_program);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().message, "No such file or directory");

  ChildCommand missing_folder = shell("true");
  missing_folder.working_directory = "/nonexistent/zv-folder";
  run = run_child(missing_folder);
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error().message, "No such file or directory");
}

TEST(ChildProcess, KeepsDrainingPastTheCapsOnBothStreams) {
  // Both streams far beyond a pipe's buffer at once: a reader that stopped at
  // the cap, or read one stream at a time, would leave the child blocked.
  ChildCommand command =
      shell("head -c 30000000 /dev/zero & head -c 20000000 /dev/zero >&2; wait; echo done >&2");
  // Keeps 1048576 of the 30000000 bytes; `total` goes on counting what is thrown away.
  command.stdout_cap = 1 << 20;
  command.stderr_cap = 1000;
  auto run = run_child(command);
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run->exit_code, 0);
  EXPECT_EQ(run->out.bytes.size(), 1u << 20);
  EXPECT_EQ(run->out.total, 30000000u);
  EXPECT_EQ(run->err.bytes.size(), 1000u);
  // 20000000 zero bytes and the 5 bytes of "done\n", which the script writes only after both
  // writers have finished.
  EXPECT_EQ(run->err.total, 20000005u);
  EXPECT_TRUE(run->out.cut());
}

TEST(ChildProcess, ReportsAKillingSignalAsShellsDo) {
  // The shell kills itself, so the 137 comes from run_child and not from a shell reporting on its
  // own child.
  auto run = run_child(shell("kill -9 $$"));
  ASSERT_TRUE(run.ok());
  EXPECT_EQ(run->exit_code, 128 + 9);
}

}  // namespace
}  // namespace zv
