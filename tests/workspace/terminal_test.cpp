#include "core/workspace/terminal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class TerminalTest : public ::testing::Test {
 protected:
  Json run(const std::string& root, const std::string& command) {
    auto result = harness.call("run_terminal_command", {{"root", root}, {"command", command}});
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? *result : Json();
  }

  TempDir dir;
  testing::WorkspaceHarness harness;
};

TEST_F(TerminalTest, ReturnsOutputsExitCodeAndDurationInOrder) {
  Json result = run(dir.path().native(), "echo to-out; echo to-err >&2; exit 3");
  std::vector<std::string> keys;
  for (const auto& item : result.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"stdout", "stderr", "exit_code", "duration_ms"}));
  EXPECT_EQ(result["stdout"], "to-out\n");
  EXPECT_EQ(result["stderr"], "to-err\n");
  EXPECT_EQ(result["exit_code"], 3);
  EXPECT_GE(result["duration_ms"].get<std::int64_t>(), 0);
}

TEST_F(TerminalTest, RunsBashWithoutProfilesInputOrState) {
  struct Case {
    std::string command;
    std::string out;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"echo 'Привет, мир'", "Привет, мир\n", 0},
      {"printf 'bad \\377 byte'", "bad \xEF\xBF\xBD byte", 0},
      {"read -r line; echo \"read:$? [$line]\"", "read:1 []\n", 0},
      {"cat; echo after", "after\n", 0},
      {"[[ $- == *i* ]] && echo interactive || echo batch", "batch\n", 0},
      {"shopt -q login_shell && echo login || echo plain", "plain\n", 0},
      {"", "", 0},
      {"false", "", 1},
      {"exit 300", "", 44},
  };
  for (const Case& c : cases) {
    Json result = run(dir.path().native(), c.command);
    EXPECT_EQ(result["stdout"], c.out) << c.command;
    EXPECT_EQ(result["exit_code"], c.exit_code) << c.command;
  }
}

TEST_F(TerminalTest, RunsInTheRootOrElseInTheStudiosFolder) {
  fs::path project = dir / "my project";
  fs::create_directories(project);
  EXPECT_EQ(run(project.native(), "pwd")["stdout"], project.native() + "\n");
  const std::string own = fs::current_path().native() + "\n";
  for (const std::string& root : {std::string("   "), std::string(), (dir / "missing").native()}) {
    EXPECT_EQ(run(root, "pwd")["stdout"], own) << "root '" << root << "'";
  }
}

TEST_F(TerminalTest, TwoCommandsAtOnceEachGetTheirOwnResult) {
  std::promise<Result<Json>> slow_reply;
  harness.dispatcher.dispatch(
      "run_terminal_command", {{"root", dir.path().native()}, {"command", "sleep 1; echo slow"}},
      [&](Result<Json> result) { slow_reply.set_value(std::move(result)); });
  Json fast = run(dir.path().native(), "echo fast >&2; exit 5");
  auto slow = slow_reply.get_future().get();
  ASSERT_TRUE(slow.ok());
  EXPECT_EQ((*slow)["stdout"], "slow\n");
  EXPECT_EQ((*slow)["exit_code"], 0);
  EXPECT_EQ(fast["stderr"], "fast\n");
  EXPECT_EQ(fast["exit_code"], 5);
}

TEST_F(TerminalTest, ASleepOfTwoSecondsTakesAtLeastTwoThousandMilliseconds) {
  EXPECT_GE(run(dir.path().native(), "sleep 2")["duration_ms"].get<std::int64_t>(), 2000);
}

TEST_F(TerminalTest, EndlessOutputIsCutWithANotice) {
  Json result = run(dir.path().native(), "yes 'строка' | head -c 50000000; echo done >&2");
  const std::string out = result["stdout"];
  EXPECT_LE(out.size(), kTerminalStreamCap + 200);
  EXPECT_GT(out.size(), kTerminalStreamCap - 100);
  std::string notice = "\n[Вывод обрезан: сохранены первые " + std::to_string(kTerminalStreamCap) +
                       " из 50000000 байт]\n";
  EXPECT_EQ(out.substr(out.size() - notice.size()), notice);
  EXPECT_EQ(result["stderr"], "done\n");
  EXPECT_EQ(result["exit_code"], 0);
}

TEST(TerminalText, CutsOnlyBetweenWholeCharacters) {
  EXPECT_EQ(terminal_text("abc\n", 4), "abc\n");
  EXPECT_EQ(terminal_text("ab\xD0\x9F\xD0", 10),
            "ab\xD0\x9F\n[Вывод обрезан: сохранены первые 5 из 10 байт]\n");
  EXPECT_EQ(terminal_text("line\n", 9), "line\n[Вывод обрезан: сохранены первые 5 из 9 байт]\n");
}

}  // namespace
}  // namespace zv
