#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/app/json.h"

namespace zv {

// A completed browser sign-in, as the interface receives it by poll and event.
struct BrowserAuthResult {
  std::string state;
  std::string token;
  std::string name;
};

// {"state", "token", "name"}, in that order.
Json to_json(const BrowserAuthResult& result);

// The browser sign-in in progress and its uncollected result, shared by the
// sign-in commands and the callback servers; every access holds one lock.
// It also keeps the callback servers' threads, so none outlives it: they are
// told to stop and joined when it goes away.
class BrowserAuthStore {
 public:
  BrowserAuthStore() = default;
  BrowserAuthStore(const BrowserAuthStore&) = delete;
  BrowserAuthStore& operator=(const BrowserAuthStore&) = delete;
  ~BrowserAuthStore();

  // A new sign-in: its state becomes the pending one and any held result is
  // dropped, which tells an older callback server to end.
  void begin(std::string state);
  // True while `state` is the sign-in in progress.
  bool is_pending(std::string_view state) const;
  // Holds the result and ends the sign-in, if it is still the one in
  // progress; false when it was cancelled or replaced meanwhile.
  bool complete(BrowserAuthResult result);
  // Hands out the held result for `state`, once.
  std::optional<BrowserAuthResult> take(std::string_view state);
  // Clears the pending state and the result.
  void cancel();

  // Runs a callback server on a thread of its own. Threads of servers that
  // have ended are joined here, so they do not pile up.
  void run_server(std::function<void()> server);
  // Cancels the sign-in and waits for every callback server to end. Call it
  // before the services the servers use go away; the destructor calls it too.
  void shutdown();

 private:
  struct Server {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };

  mutable std::mutex mutex_;
  std::optional<std::string> pending_state_;
  std::optional<BrowserAuthResult> result_;

  std::mutex servers_mutex_;
  std::vector<Server> servers_;
};

}  // namespace zv
