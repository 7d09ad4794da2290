/*
 * Checks terminal commands in both forms: run_terminal_command, which answers once the command has
 * ended, and start_terminal_command, which returns an id and reports output and exit as events.
 * Tests of the second form start a run, wait until the recorded events show a known text, act on
 * the run, then wait for its exit event. Waiting for printed text instead of a fixed time ensures
 * that traps are set and process ids are known before a signal is sent. Further tests cover ending
 * runs at program exit, using /proc to see whether processes are left.
 */
#include "core/workspace/terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "core/app/utf8.h"
#include "core/workspace/terminal_runs.h"
#include "platform/linux/process/child_process.h"
#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class TerminalTest : public ::testing::Test {
 protected:
  // Blocks until the command has ended. A failed call is recorded and gives a null value.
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
  // Standard input is at its end, so read returns 1 and cat stops at once instead of hanging. The
  // byte 377 is not UTF-8 and becomes one replacement character. An exit status keeps eight bits:
  // 300 - 256 = 44.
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
  // The fallback for a blank, empty or missing root is the working directory of the calling
  // process, here the test program.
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
  // Sent while the first command is still asleep, so a mix-up of outputs or exit codes between the
  // two would show.
  Json fast = run(dir.path().native(), "echo fast >&2; exit 5");
  // Waits for the callback, which writes to a local promise by reference, so the test does not
  // return before the reply is set.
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
  // The total in the notice shows that output beyond the cap is still read and counted. If reading
  // stopped there, the pipe would fill up and the command would hang.
  Json result = run(dir.path().native(), "yes 'строка' | head -c 50000000; echo done >&2");
  const std::string out = result["stdout"];
  // The bounds leave room for the notice above the cap and for a character dropped at the cut
  // below it.
  EXPECT_LE(out.size(), kTerminalStreamCap + 200);
  EXPECT_GT(out.size(), kTerminalStreamCap - 100);
  std::string notice = "\n[Вывод обрезан: сохранены первые " + std::to_string(kTerminalStreamCap) +
                       " из 50000000 байт]\n";
  EXPECT_EQ(out.substr(out.size() - notice.size()), notice);
  EXPECT_EQ(result["stderr"], "done\n");
  EXPECT_EQ(result["exit_code"], 0);
}

// The events of one run, adjacent output of the same stream joined, as
// "out:text" / "err:text", ending with "exit:<code>[ cut][ cancelled]".
std::vector<std::string> joined(const std::vector<testing::ToldEvent>& events) {
  std::vector<std::string> result;
  // Empty means that there is no entry to extend. The first output therefore opens one, and
  // result.back() is not called on an empty list.
  std::string last_stream;
  for (const auto& event : events) {
    if (event.name == "terminal-output") {
      std::string stream = event.payload["stream"] == "stdout" ? "out" : "err";
      std::string text = event.payload["text"];
      if (stream == last_stream) {
        result.back() += text;
      } else {
        result.push_back(stream + ":" + text);
      }
      last_stream = stream;
    } else if (event.name == "terminal-exit") {
      std::string line = "exit:" + std::to_string(event.payload["exit_code"].get<int>());
      if (event.payload["cut"].get<bool>()) line += " cut";
      if (event.payload["cancelled"].get<bool>()) line += " cancelled";
      result.push_back(line);
      // Without this, output after an exit could be appended to the exit line.
      last_stream.clear();
    }
  }
  return result;
}

// Looks at the last event alone, so it holds only while nothing follows the exit.
bool has_exit(const std::vector<testing::ToldEvent>& events) {
  return !events.empty() && events.back().name == "terminal-exit";
}

// Joins the texts before searching, because what a command prints may be split over several
// events.
bool printed(const std::vector<testing::ToldEvent>& events, const std::string& text) {
  std::string all;
  for (const auto& event : events) {
    if (event.name == "terminal-output") all += event.payload["text"].get<std::string>();
  }
  return all.find(text) != std::string::npos;
}

// A process counts as gone when it no longer exists or is a zombie that only
// waits for whoever adopted it to reap it.
bool process_running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state letter follows the command name, which stands in parentheses and may itself contain
  // spaces or parentheses, hence the search from the end. In "42 (sleep) S 1" the letter is two
  // places after the last parenthesis.
  auto close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) != "Z";
}

bool gone_within(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool any = false;
    for (pid_t pid : pids) any = any || process_running(pid);
    if (!any) return true;
    // Checked after the scan, so the processes are looked at at least once, even with a limit of
    // zero.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Picks the ids out of mixed output: of "pid=12 started pid=34" it keeps 12 and 34. The number
// must follow the equals sign directly, as std::stoi throws when there are no digits.
std::vector<pid_t> pids_in(const std::string& text) {
  std::vector<pid_t> pids;
  std::istringstream lines(text);
  std::string word;
  while (lines >> word) {
    if (word.rfind("pid=", 0) == 0) pids.push_back(std::stoi(word.substr(4)));
  }
  return pids;
}

// Adds the started form of a command to the fixture. The id from start() ties the other helpers to
// one run, since the harness records the events of its runs together.
class TerminalRunsTest : public TerminalTest {
 protected:
  std::string start(const std::string& command) {
    auto reply = harness.call("start_terminal_command",
                              {{"root", dir.path().native()}, {"command", command}});
    EXPECT_TRUE(reply.ok()) << reply.error().message;
    return reply.ok() ? (*reply)["id"].get<std::string>() : std::string();
  }
  // True only if the call succeeded and a run was there to stop; an unknown or ended id gives
  // false without an error.
  bool cancel(const std::string& id) {
    auto reply = harness.call("cancel_terminal_command", {{"id", id}});
    EXPECT_TRUE(reply.ok());
    return reply.ok() && reply->get<bool>();
  }
  // On a timeout the failure is recorded and the events so far are still returned.
  std::vector<testing::ToldEvent> until_exit(const std::string& id) {
    EXPECT_TRUE(harness.events.wait_for(id, has_exit)) << "run " << id << " never ended";
    return harness.events.of_run(id);
  }
  std::string all_output(const std::string& id) {
    std::string all;
    for (const auto& event : harness.events.of_run(id)) {
      if (event.name == "terminal-output") all += event.payload["text"].get<std::string>();
    }
    return all;
  }
};

// The two streams are separate, so the short sleeps keep the writes far enough apart for their
// order to be seen.
TEST_F(TerminalRunsTest, StreamsBothOutputsInTheOrderWrittenBeforeTheCommandEnds) {
  // The command waits for a file that the test makes only once it has seen
  // the first three lines, so they must have arrived while it ran.
  std::string id = start(
      "echo one; sleep 0.2; echo two >&2; sleep 0.2; echo three; "
      "while [ ! -e go ]; do sleep 0.02; done; echo four >&2; exit 4");
  ASSERT_TRUE(
      harness.events.wait_for(id, [](const auto& events) { return printed(events, "three\n"); }));
  // The command is still in its loop, so an exit here would mean that the output came too late to
  // prove streaming.
  EXPECT_FALSE(has_exit(harness.events.of_run(id)));
  // The command looks for "go" by a relative name, which works because it runs in the root.
  testing::write_file(dir / "go", "");
  auto events = until_exit(id);
  EXPECT_EQ(joined(events), (std::vector<std::string>{"out:one\n", "err:two\n", "out:three\n",
                                                      "err:four\n", "exit:4"}));
  // Numbers start at 1 and have no gaps, and the exit event takes the last one.
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].payload["seq"], i + 1) << "event " << i;
  }
  // The two sleeps of 0.2 s alone take 400 ms.
  EXPECT_GE(events.back().payload["duration_ms"].get<std::int64_t>(), 400);
}

TEST_F(TerminalRunsTest, CharactersSplitBetweenWritesArriveWhole) {
  struct Case {
    std::string command;
    std::string out;
  };
  // The sleeps split a character between two writes: bytes D0 and 9F form one letter, and the
  // second case breaks a character of four bytes in the middle. A half character that is not
  // completed before the end becomes one replacement character.
  const std::vector<Case> cases = {
      {"printf '\\320'; sleep 0.2; printf '\\237\\n'", "П\n"},
      {"printf '\\360\\237'; sleep 0.2; printf '\\230\\200'", "\xF0\x9F\x98\x80"},
      {"printf 'a\\320'", "a\xEF\xBF\xBD"},
      {"printf '\\377x'", "\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) {
    std::string id = start(c.command);
    until_exit(id);
    for (const auto& event : harness.events.of_run(id)) {
      if (event.name != "terminal-output") continue;
      // Each event must be valid alone; sending the first byte at once would fail here even if the
      // joined text were right.
      EXPECT_TRUE(is_valid_utf8(event.payload["text"].get<std::string>())) << c.command;
    }
    EXPECT_EQ(all_output(id), c.out) << c.command;
  }
}

TEST_F(TerminalRunsTest, AStopEscalatesUntilTheCommandEnds) {
  // Started together so that the three escalations run side by side.
  struct Case {
    std::string command;
    int exit_code;
  };
  // Bash reports death by a signal as 128 plus its number: 2 gives 130, 15 gives 143 and 9 gives
  // 137.
  const std::vector<Case> cases = {
      {"echo ready; sleep 100000", 130},                    // SIGINT
      {"trap '' INT; echo ready; sleep 100000", 143},       // SIGTERM after a second
      {"trap '' INT TERM; echo ready; sleep 100000", 137},  // SIGKILL after three
  };
  std::vector<std::string> ids;
  for (const Case& c : cases) ids.push_back(start(c.command));
  for (const auto& id : ids) {
    // "ready" is printed after the trap is set, so the stop cannot arrive before the signals are
    // ignored.
    ASSERT_TRUE(harness.events.wait_for(id, [](const auto& e) { return printed(e, "ready"); }));
  }
  auto asked = std::chrono::steady_clock::now();
  for (const auto& id : ids) EXPECT_TRUE(cancel(id));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto events = until_exit(ids[i]);
    EXPECT_EQ(joined(events).back(), "exit:" + std::to_string(cases[i].exit_code) + " cancelled")
        << cases[i].command;
  }
  auto took = std::chrono::steady_clock::now() - asked;
  // The slowest command ends with the kill at three seconds, which leaves 1.5 s for a busy
  // machine.
  EXPECT_LT(took, std::chrono::milliseconds(4500));
  // Once ended, a run is no longer there to stop.
  EXPECT_FALSE(cancel(ids[0]));
  EXPECT_FALSE(cancel("run-unknown"));
}

// Four processes are started: three in the background and the shell itself. Without job control,
// bash starts background commands with SIGINT ignored, so even the plain sleep outlives the first
// step. An ignored signal stays ignored across exec, which makes the third one resist SIGTERM too.
TEST_F(TerminalRunsTest, AStopEndsEveryProcessOfTheGroup) {
  std::string id = start(
      "sleep 100000 & echo pid=$!; (trap '' INT; sleep 100000) & echo pid=$!; "
      "(trap '' INT TERM; exec sleep 100000) & echo pid=$!; echo pid=$$; wait");
  ASSERT_TRUE(harness.events.wait_for(id, [](const auto& events) {
    std::string all;
    // Exit events have no text, so the default keeps them from throwing.
    for (const auto& e : events) all += e.payload.value("text", "");
    return pids_in(all).size() == 4;
  }));
  std::vector<pid_t> pids = pids_in(all_output(id));
  // Shows that the ids belong to live processes; otherwise the check that they are gone would
  // prove nothing.
  for (pid_t pid : pids) EXPECT_TRUE(process_running(pid)) << pid;
  EXPECT_TRUE(cancel(id));
  // The code itself is left open; what matters is that the run ended.
  EXPECT_EQ(joined(until_exit(id)).back().substr(0, 5), "exit:");
  EXPECT_TRUE(gone_within(pids, std::chrono::milliseconds(500)));
}

TEST_F(TerminalRunsTest, TheListingShowsRunningCommandsWithTheirOutputSoFar) {
  std::string id = start("echo hello; echo oops >&2; sleep 100000");
  ASSERT_TRUE(harness.events.wait_for(id, [](const auto& e) { return printed(e, "oops"); }));
  auto listed = harness.call("list_terminal_commands", Json::object());
  ASSERT_TRUE(listed.ok());
  // Points into the reply held by `listed`, so it must not be used once that is assigned again
  // below.
  const Json* mine = nullptr;
  for (const auto& run : *listed) {
    if (run["id"] == id) mine = &run;
  }
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ((*mine)["command"], "echo hello; echo oops >&2; sleep 100000");
  EXPECT_EQ((*mine)["root"], dir.path().native());
  EXPECT_GT((*mine)["started_at"].get<std::int64_t>(), 1700000000000);
  EXPECT_EQ(
      (*mine)["output"],
      Json::parse(R"([{"stream":"stdout","text":"hello\n"},{"stream":"stderr","text":"oops\n"}])"));
  // Event numbers start at 1, so the listing's number equals the count of events sent so far and
  // tells which of them its output already covers.
  EXPECT_EQ((*mine)["seq"], harness.events.of_run(id).size());

  EXPECT_TRUE(cancel(id));
  until_exit(id);
  listed = harness.call("list_terminal_commands", Json::object());
  ASSERT_TRUE(listed.ok());
  for (const auto& run : *listed) EXPECT_NE(run["id"], id);
}

TEST_F(TerminalRunsTest, EachStreamKeepsExactlyFourMebibytes) {
  struct Case {
    std::string bytes;
    bool cut;
  };
  // 4 * 1024 * 1024 = 4194304 bytes fit exactly; one byte more brings the cut and the notice.
  const std::vector<Case> cases = {{"4194304", false}, {"4194305", true}};
  for (const Case& c : cases) {
    std::string id = start("head -c " + c.bytes + " /dev/zero | tr '\\0' a; echo end >&2");
    auto events = until_exit(id);
    EXPECT_EQ(events.back().payload["cut"], c.cut) << c.bytes;
    std::string out;
    for (const auto& event : events) {
      if (event.payload.value("stream", "") == "stdout") out += event.payload["text"];
    }
    std::string expected(4194304, 'a');
    if (c.cut) expected += "\n[Вывод обрезан: сохранены первые 4194304 из 4194305 байт]\n";
    EXPECT_EQ(out.size(), expected.size()) << c.bytes;
    // Compared as a plain condition so that a failure does not print megabytes of text.
    EXPECT_TRUE(out == expected) << c.bytes;
    // The pipeline ends before echo runs, so the joined stdout is entry 0 and the stderr line
    // entry 1.
    EXPECT_EQ(joined(events)[1], "err:end\n") << c.bytes;
  }
}

TEST(TerminalRunsExit, EndsEveryGroupAndRefusesNewRuns) {
  TempDir dir;
  // Declared outside the block because the runs write to it until they are destroyed.
  testing::RecordingEvents events;
  std::vector<std::string> ids;
  {
    TerminalRuns runs;
    for (const char* command :
         {"sleep 100000 & echo pid=$!; echo pid=$$; wait",
          "trap '' TERM; (trap '' TERM; exec sleep 100000) & echo pid=$!; echo pid=$$; wait"}) {
      auto id = runs.start(dir.path().native(), command, events);
      ASSERT_TRUE(id.ok());
      ids.push_back(*id);
    }
    // A blocking run is ended too, and its caller gets its answer.
    auto blocking = std::async(std::launch::async, [&] {
      // This call returns no id and sends nothing to `events`, so its process id is not among
      // those checked below.
      return runs.run(dir.path().native(), "echo pid=$$; sleep 100000");
    });
    std::vector<pid_t> pids;
    for (const auto& id : ids) {
      ASSERT_TRUE(events.wait_for(id, [](const auto& e) {
        std::string all;
        for (const auto& event : e) all += event.payload.value("text", "");
        // Two ids for each run: the background sleep and the shell.
        return pids_in(all).size() == 2;
      }));
      std::string all;
      for (const auto& event : events.of_run(id)) all += event.payload.value("text", "");
      for (pid_t pid : pids_in(all)) pids.push_back(pid);
    }
    // The blocking run is not expected in the list.
    ASSERT_EQ(runs.list().size(), 2U);

    auto asked = std::chrono::steady_clock::now();
    runs.end_all();
    auto took = std::chrono::steady_clock::now() - asked;
    // The first group ends on SIGTERM, but the second ignores it and has to be killed after about
    // two seconds, so the whole call takes between 1.9 and 2.7 s.
    EXPECT_LT(took, std::chrono::milliseconds(2700));
    EXPECT_GE(took, std::chrono::milliseconds(1900));  // The TERM-proof group waited for KILL.
    EXPECT_TRUE(gone_within(pids, std::chrono::milliseconds(300)));
    EXPECT_EQ(runs.list().size(), 0U);
    // Read without waiting: the exit events must have been recorded by the time end_all returns.
    EXPECT_EQ(joined(events.of_run(ids[0])).back(), "exit:143 cancelled");
    EXPECT_EQ(joined(events.of_run(ids[1])).back(), "exit:137 cancelled");
    auto ended = blocking.get();
    ASSERT_TRUE(ended.ok());
    // The blocking caller gets an ordinary result with 128 + 15, not an error.
    EXPECT_EQ(ended->exit_code, 143);

    // Ending is final for this object: a later start is refused with an error instead of leaving a
    // process that nobody would end.
    auto refused = runs.start(dir.path().native(), "echo late", events);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "Не удалось запустить bash: студия завершает работу");
    asked = std::chrono::steady_clock::now();
    // A second call has nothing left to end and must return without the two-second wait.
    runs.end_all();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(100));
  }
}

TEST(TerminalRunsExit, AProgramEndingWithARunInFlightLeavesNoProcessBehind) {
  TempDir dir;
  ChildCommand probe;
  probe.program = ZV_TERMINAL_EXIT_PROBE;
  // The probe takes exactly one argument, the folder in which its command runs.
  probe.arguments = {dir.path().native()};
  auto started = std::chrono::steady_clock::now();
  auto ran = run_child(probe);
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  // The probe returns 1 if the run could not be started and 2 for a wrong number of arguments.
  EXPECT_EQ(ran->exit_code, 0) << ran->err.bytes;
  std::vector<pid_t> pids = pids_in(ran->out.bytes);
  // Two background processes and their shell, printed before the probe ends its runs.
  ASSERT_EQ(pids.size(), 3U) << ran->out.bytes;
  EXPECT_TRUE(gone_within(pids, std::chrono::milliseconds(300)));
  // One of the processes ignores SIGTERM, so the time includes the wait for the kill.
  EXPECT_LT(took, std::chrono::seconds(4));
}

TEST(TerminalText, CutsOnlyBetweenWholeCharacters) {
  // When the kept bytes are the whole output, no notice is added.
  EXPECT_EQ(terminal_text("abc\n", 4), "abc\n");
  // The last byte starts a character that was cut off, so it is dropped. The notice still says 5,
  // the bytes passed in, although 4 remain, and it begins on a new line.
  EXPECT_EQ(terminal_text("ab\xD0\x9F\xD0", 10),
            "ab\xD0\x9F\n[Вывод обрезан: сохранены первые 5 из 10 байт]\n");
  // The text already ends its line, so no second line break is put before the notice.
  EXPECT_EQ(terminal_text("line\n", 9), "line\n[Вывод обрезан: сохранены первые 5 из 9 байт]\n");
}

}  // namespace
}  // namespace zv
