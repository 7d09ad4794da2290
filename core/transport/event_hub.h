#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/services.h"

namespace zv {

// Fans the core's events out to the pages listening over loopback HTTP. Each
// listening connection holds one subscription; an event emitted while nobody
// listens is dropped, as in the window.
class EventHub final : public EventSink {
 public:
  class Subscription {
   public:
    // The next encoded event, or nullopt when the wait timed out or the
    // subscription was closed (see closed()).
    std::optional<std::string> next(std::chrono::milliseconds timeout);
    // The next encoded event if one is queued; never waits.
    std::optional<std::string> try_next();
    bool closed() const;
    // Called (from the emitting thread) after each event queued and when the
    // subscription closes, so an event loop can wake the waiting connection.
    void set_waker(std::function<void()> waker);
    // Ends the subscription (its reader went away); the hub forgets it.
    void close();

   private:
    friend class EventHub;
    void push(const std::string& message);
    void wake();

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> queue_;
    bool closed_ = false;
    std::function<void()> waker_;
  };

  // A listener that stops reading is cut off after this many unread events
  // rather than letting its queue grow without end; its page reconnects.
  static constexpr std::size_t kMaxQueued = 1024;

  std::shared_ptr<Subscription> subscribe();
  void emit(std::string_view event, const Json& payload) override;
  // Ends every subscription (server shutdown).
  void close_all();

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Subscription>> subscriptions_;
  bool closed_ = false;
};

}  // namespace zv
