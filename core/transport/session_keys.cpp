/*
 * Keeps address tokens and session secrets in two bounded queues in memory, both guarded by one
 * mutex. A token issued first is traded once for a secret, which later calls are checked against.
 */
#include "core/transport/session_keys.h"

#include <algorithm>

#include "core/transport/access_token.h"

namespace zv {

namespace {

// The front is the oldest: with limit 16, a 17th key drops the first. Callers must hold the mutex.
void remember(std::deque<std::string>& keys, std::string key, std::size_t limit) {
  keys.push_back(std::move(key));
  while (keys.size() > limit) keys.pop_front();
}

}  // namespace

Result<std::string> SessionKeys::new_address_token() {
  ZV_TRY(std::string token, make_access_token());
  std::lock_guard lock(mutex_);
  remember(open_tokens_, token, kMaxOpenTokens);
  return token;
}

Result<std::optional<std::string>> SessionKeys::exchange(std::string_view token) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(open_tokens_.begin(), open_tokens_.end(),
                           [&](const std::string& open) { return tokens_equal(open, token); });
    if (it == open_tokens_.end()) return std::optional<std::string>();
    // Erasing under the same lock as the search lets only one of two racing exchanges win. If
    // making the secret then fails, the token stays spent.
    open_tokens_.erase(it);
  }
  ZV_TRY(std::string secret, make_access_token());
  std::lock_guard lock(mutex_);
  remember(sessions_, secret, kMaxSessions);
  return std::optional<std::string>(std::move(secret));
}

bool SessionKeys::accepts(std::string_view secret) const {
  std::lock_guard lock(mutex_);
  // Every stored secret is compared, so the time taken says nothing about which one is near.
  bool found = false;
  // The call stands left of || so that it still runs once found is true.
  for (const auto& session : sessions_) found = tokens_equal(session, secret) || found;
  return found;
}

}  // namespace zv
