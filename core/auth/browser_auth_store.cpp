/*
 * Tracks the one browser sign-in that may be pending, its result until collected, and the threads
 * of the callback servers. The sign-in state changes under mutex_, while the thread list has a
 * separate lock, so joining an ended server does not block a poll or a completion.
 */
#include "core/auth/browser_auth_store.h"

#include <utility>

#include "core/auth/pkce.h"

namespace zv {

Json to_json(const BrowserAuthResult& result) {
  Json json = Json::object();
  json["state"] = result.state;
  json["token"] = result.token;
  json["name"] = result.name;
  return json;
}

BrowserAuthStore::~BrowserAuthStore() {
  shutdown();
}

void BrowserAuthStore::begin(std::string state) {
  std::lock_guard lock(mutex_);
  pending_state_ = std::move(state);
  result_.reset();
}

bool BrowserAuthStore::is_pending(std::string_view state) const {
  std::lock_guard lock(mutex_);
  return pending_state_ && *pending_state_ == state;
}

bool BrowserAuthStore::complete(BrowserAuthResult result) {
  std::lock_guard lock(mutex_);
  if (!pending_state_ || *pending_state_ != result.state) return false;
  pending_state_.reset();
  result_ = std::move(result);
  return true;
}

std::optional<BrowserAuthResult> BrowserAuthStore::take(std::string_view state) {
  std::lock_guard lock(mutex_);
  if (!result_ || !constant_time_equal(result_->state, state)) return std::nullopt;
  std::optional<BrowserAuthResult> taken = std::move(result_);
  // A moved-from optional still holds a value; without the reset a later take could find it.
  result_.reset();
  return taken;
}

void BrowserAuthStore::cancel() {
  std::lock_guard lock(mutex_);
  pending_state_.reset();
  result_.reset();
}

void BrowserAuthStore::run_server(std::function<void()> server) {
  std::lock_guard lock(servers_mutex_);
  // ended is set as the thread's last step, so these joins are brief.
  std::erase_if(servers_, [](Server& s) {
    if (!s.ended->load()) return false;
    s.thread.join();
    return true;
  });
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([server = std::move(server), ended] {
    server();
    ended->store(true);
  });
  servers_.push_back(Server{std::move(thread), std::move(ended)});
}

void BrowserAuthStore::shutdown() {
  // Comes first: a running server ends once its state is no longer pending, and the joins below
  // wait for that.
  cancel();
  std::vector<Server> servers;
  {
    std::lock_guard lock(servers_mutex_);
    servers.swap(servers_);
  }
  for (Server& server : servers) server.thread.join();
}

}  // namespace zv
