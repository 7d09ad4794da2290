#include "core/app/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;

class DispatcherTest : public ::testing::Test {
 protected:
  CommandTable table;
  WorkerPool pool;
  Dispatcher dispatcher{table, pool};
  std::atomic<int> ran{0};
};

TEST_F(DispatcherTest, UnknownCommandAndBadArgumentsAreRefusedBeforeAnythingRuns) {
  table.add("echo_text", RunsOn::event_thread, [this](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto text, args.text("text"));
    ZV_TRY(auto note, args.optional_text("note"));
    return Job([this, text, note]() -> Result<Json> {
      ++ran;
      return Json(text + note.value_or(""));
    });
  });

  struct Case {
    const char* name;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"no_such_command", Json::object(), "command no_such_command not found"},
      {"echo_text", Json::object(),
       "invalid args `text` for command `echo_text`: missing required key text"},
      {"echo_text", Json{{"text", 5}},
       "invalid args `text` for command `echo_text`: expected a string, found an integer"},
      {"echo_text", Json{{"text", "a"}, {"note", true}},
       "invalid args `note` for command `echo_text`: expected a string or null, found a boolean"},
      {"echo_text", Json::array(),
       "invalid args for command `echo_text`: expected an object of named arguments, found an "
       "array"},
  };
  for (const Case& c : cases) {
    auto result = dispatcher.call(c.name, c.args);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().message, c.error);
  }
  EXPECT_EQ(ran, 0);

  EXPECT_EQ(*dispatcher.call("echo_text", Json{{"text", "a"}, {"note", nullptr}}), "a");
  EXPECT_EQ(*dispatcher.call("echo_text", Json{{"text", "a"}, {"note", "b"}}), "ab");
  EXPECT_EQ(ran, 2);
}

TEST_F(DispatcherTest, AFailingCommandRepliesWithItsTextAndTheTableGoesOn) {
  table.add("explode", RunsOn::worker, [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { throw std::runtime_error("boom"); });
  });
  table.add("fail", RunsOn::event_thread, [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { return make_error("Ошибка: нет"); });
  });
  EXPECT_EQ(dispatcher.call("explode", Json::object()).error().message, "boom");
  EXPECT_EQ(dispatcher.call("fail", Json::object()).error().message, "Ошибка: нет");
  EXPECT_EQ(dispatcher.call("fail", nullptr).error().message, "Ошибка: нет");
}

TEST_F(DispatcherTest, WorkerCommandsOverlapAndNeverBlockTheReceivingThread) {
  std::latch both_started(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  table.add("wait_for_peer", RunsOn::worker, [&](const Arguments&) -> Result<Job> {
    return Job([&]() -> Result<Json> {
      both_started.count_down();
      both_started.wait();  // Only returns when two run at the same time.
      released.wait();
      return Json(true);
    });
  });
  table.add("quick", RunsOn::event_thread, [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { return Json(1); });
  });

  std::promise<Result<Json>> first, second;
  dispatcher.dispatch("wait_for_peer", Json::object(),
                      [&](Result<Json> r) { first.set_value(std::move(r)); });
  dispatcher.dispatch("wait_for_peer", Json::object(),
                      [&](Result<Json> r) { second.set_value(std::move(r)); });
  // The receiving thread is free while both workers wait.
  EXPECT_EQ(*dispatcher.call("quick", Json::object()), 1);
  release.set_value();
  EXPECT_EQ(first.get_future().get().value(), true);
  EXPECT_EQ(second.get_future().get().value(), true);
}

TEST_F(DispatcherTest, EventThreadCommandsRunOneAtATime) {
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  table.add("critical", RunsOn::event_thread, [&](const Arguments&) -> Result<Job> {
    return Job([&]() -> Result<Json> {
      int now = ++inside;
      most = std::max(most.load(), now);
      std::this_thread::sleep_for(2ms);
      --inside;
      return Json(nullptr);
    });
  });
  std::vector<std::thread> callers;
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([&] {
      for (int k = 0; k < 5; ++k) (void)dispatcher.call("critical", Json::object());
    });
  }
  for (auto& t : callers) t.join();
  EXPECT_EQ(most, 1);
}

}  // namespace
}  // namespace zv
