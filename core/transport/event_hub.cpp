/*
 * Delivers each event to a queue per listener. emit() encodes the event once, gathers the live
 * subscriptions under the hub's lock and pushes to them after releasing it; readers are woken
 * through the condition variable or their waker. The hub keeps weak pointers, so a subscription
 * lives only while its reader holds it. emit() takes a subscription's lock while holding the
 * hub's, so code holding a subscription's lock must not call into the hub.
 */
#include "core/transport/event_hub.h"

#include <algorithm>

#include "core/transport/bridge_protocol.h"

namespace zv {

std::optional<std::string> EventHub::Subscription::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
  // Tests the queue and not closed_, so events queued before close() are still handed out.
  if (queue_.empty()) return std::nullopt;
  std::string message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

std::optional<std::string> EventHub::Subscription::try_next() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  std::string message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

// Installing a waker does not fire it for events already queued, and a wake() under way may still
// run the previous one.
void EventHub::Subscription::set_waker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

void EventHub::Subscription::wake() {
  std::function<void()> waker;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock but called without it, since a waker that calls try_next() or closed()
    // would otherwise deadlock on this mutex.
    waker = waker_;
  }
  if (waker) waker();
}

bool EventHub::Subscription::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventHub::Subscription::push(const std::string& message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // With 1024 events unread, the next one empties the queue and closes the subscription, so the
    // reader sees an end and not a gap.
    if (queue_.size() >= kMaxQueued) {
      queue_.clear();
      closed_ = true;
    } else {
      queue_.push_back(message);
    }
  }
  ready_.notify_all();
  wake();
}

void EventHub::Subscription::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
  wake();
}

std::shared_ptr<EventHub::Subscription> EventHub::subscribe() {
  auto subscription = std::make_shared<Subscription>();
  std::lock_guard lock(mutex_);
  if (closed_) {
    // A late subscriber gets a subscription that is already closed, not null, so its reader ends
    // in the usual way.
    subscription->close();
  } else {
    subscriptions_.push_back(subscription);
  }
  return subscription;
}

void EventHub::emit(std::string_view event, const Json& payload) {
  std::string message = encode_event(event, payload);
  std::vector<std::shared_ptr<Subscription>> live;
  {
    std::lock_guard lock(mutex_);
    // One pass both collects live subscriptions and erases those that are closed or no longer
    // held.
    std::erase_if(subscriptions_, [&](const std::weak_ptr<Subscription>& weak) {
      auto subscription = weak.lock();
      if (subscription && !subscription->closed()) {
        live.push_back(std::move(subscription));
        return false;
      }
      return true;
    });
  }
  // push() runs the waker, which may call back into the hub, so the hub's lock must be free here.
  for (auto& subscription : live) subscription->push(message);
}

void EventHub::close_all() {
  std::vector<std::shared_ptr<Subscription>> live;
  {
    std::lock_guard lock(mutex_);
    // Set under the lock that subscribe() takes, so no new subscription can slip in and miss the
    // shutdown.
    closed_ = true;
    for (auto& weak : subscriptions_) {
      if (auto subscription = weak.lock()) live.push_back(std::move(subscription));
    }
    subscriptions_.clear();
  }
  for (auto& subscription : live) subscription->close();
}

}  // namespace zv
