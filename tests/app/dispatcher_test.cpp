#include "core/app/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <system_error>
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

namespace zv {
namespace {

using namespace std::chrono_literals;

// A pool whose system refuses every new thread.
WorkerPool::ThreadStarter refusing_starter() {
  return [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "pthread_create");
  };
}

TEST(WorkerPoolTest, AWorkerCommandAnswersItsErrorWhenNoThreadCanStart) {
  CommandTable table;
  WorkerPool pool(4, std::chrono::seconds(10), refusing_starter());
  Dispatcher dispatcher(table, pool);
  std::atomic<int> ran{0};
  table.add("work", RunsOn::worker, [&](const Arguments&) -> Result<Job> {
    return Job([&]() -> Result<Json> {
      ++ran;
      return Json("done");
    });
  });
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto result = dispatcher.call("work", Json::object());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message.rfind("cannot start a worker thread: pthread_create", 0), 0u)
        << result.error().message;
  }
  EXPECT_EQ(ran, 0);
}

TEST(WorkerPoolTest, ATaskWaitsForARunningThreadWhenNoNewOneCanStart) {
  int started = 0;
  std::mutex mutex;
  std::condition_variable release_cv;
  bool release = false;
  WorkerPool pool(4, std::chrono::seconds(10), [&](std::function<void()> body) {
    // The first thread starts; the system refuses any more.
    if (started++ > 0) refusing_starter()(body);
    std::thread(std::move(body)).detach();
  });
  std::promise<void> first_running;
  std::promise<void> second_ran;
  ASSERT_TRUE(pool.submit([&] {
                    first_running.set_value();
                    std::unique_lock lock(mutex);
                    release_cv.wait(lock, [&] { return release; });
                  })
                  .ok());
  first_running.get_future().wait();
  // No second thread: the task is queued for the busy one, not refused.
  EXPECT_TRUE(pool.submit([&] { second_ran.set_value(); }).ok());
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  release_cv.notify_all();
  EXPECT_EQ(second_ran.get_future().wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace zv
