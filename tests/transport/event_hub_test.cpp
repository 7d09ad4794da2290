/*
 * Tests the hub that passes events to open pages. emit puts the encoded event in the queue of each
 * live subscription, and a page's reader takes them out with next, waiting up to the given time.
 * next gives no value both on a timeout and after closing, so closed() is what tells the two
 * apart.
 */
#include "core/transport/event_hub.h"

#include <gtest/gtest.h>

#include <thread>

namespace zv {
namespace {

using namespace std::chrono_literals;

TEST(EventHubTest, DeliversToEveryLiveSubscriptionInOrder) {
  EventHub hub;
  hub.emit("early", Json(1));  // Nobody listens: dropped.
  auto first = hub.subscribe();
  auto second = hub.subscribe();
  hub.emit("a", Json(1));
  hub.emit("b", Json(2));
  EXPECT_EQ(first->next(0ms), R"({"event":"a","payload":1})");
  EXPECT_EQ(first->next(0ms), R"({"event":"b","payload":2})");
  // The queue is empty after "a" and "b": the event sent before subscribing is not replayed.
  EXPECT_EQ(first->next(0ms), std::nullopt);
  EXPECT_EQ(second->next(0ms), R"({"event":"a","payload":1})");

  second.reset();  // A closed page's subscription is dropped.
  hub.emit("c", Json(3));
  EXPECT_EQ(first->next(0ms), R"({"event":"c","payload":3})");
}

TEST(EventHubTest, WakesAWaitingReader) {
  EventHub hub;
  auto subscription = hub.subscribe();
  std::thread emitter([&] {
    // The pause lets the main thread get into next first, so that emit has a waiting reader to
    // wake.
    std::this_thread::sleep_for(20ms);
    hub.emit("late", Json("x"));
  });
  EXPECT_EQ(subscription->next(5s), R"({"event":"late","payload":"x"})");
  emitter.join();
}

TEST(EventHubTest, CloseAllEndsReadersAndLaterSubscriptions) {
  EventHub hub;
  auto subscription = hub.subscribe();
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    hub.close_all();
  });
  // The wait has to end through close_all well before the five seconds; closed() below rules out a
  // plain timeout.
  EXPECT_EQ(subscription->next(5s), std::nullopt);
  EXPECT_TRUE(subscription->closed());
  closer.join();
  EXPECT_TRUE(hub.subscribe()->closed());
}

TEST(EventHubTest, AReaderThatStopsReadingIsCutOff) {
  EventHub hub;
  auto stalled = hub.subscribe();
  // The "<=" sends one event more than the queue may hold, and that one closes the subscription.
  for (std::size_t i = 0; i <= EventHub::kMaxQueued; ++i) hub.emit("e", Json(i));
  EXPECT_TRUE(stalled->closed());
  // Events queued before the cut-off are dropped too, so the reader does not get a stream with a
  // gap.
  EXPECT_EQ(stalled->next(0ms), std::nullopt);
}

}  // namespace
}  // namespace zv
