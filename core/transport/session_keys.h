#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

// The credentials of the loopback transport. An address token (printed for
// the user, or handed out again on request) is good for one exchange: the
// page trades it for a fresh session secret, keeps the secret in its tab and
// sends it in a header with every call. Nothing the browser sends by itself
// (a cookie) is ever a credential, so another program on this machine that
// the browser visits learns nothing that runs a command.
class SessionKeys {
 public:
  // Addresses handed out but not yet used, and live page sessions; the oldest
  // is forgotten beyond these, so a flood of requests cannot grow memory.
  static constexpr std::size_t kMaxOpenTokens = 16;
  static constexpr std::size_t kMaxSessions = 64;

  // A new single-use address token (64 hexadecimal characters).
  Result<std::string> new_address_token();

  // Trades an address token for a new session secret; nullopt when the token
  // is unknown or was already used. The token is spent either way.
  Result<std::optional<std::string>> exchange(std::string_view token);

  // True when the secret belongs to a live page session.
  bool accepts(std::string_view secret) const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> open_tokens_;
  std::deque<std::string> sessions_;
};

}  // namespace zv
