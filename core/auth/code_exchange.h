#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/app/result.h"

namespace zv {

// What the gateway gives for an authorisation code. The token is a secret: it
// is never logged.
struct ExchangedToken {
  std::string token;
  std::string name;  // Empty when the response names nobody.
};

struct ExchangeRequest {
  std::string url;
  std::string code;
  std::string verifier;
  // The whole exchange, connection included, ends within this time.
  std::chrono::milliseconds timeout{30000};
  // Asked while the exchange runs; true abandons it (the sign-in was cancelled
  // or replaced).
  std::function<bool()> abandoned;
};

// POSTs {"code", "code_verifier"} as JSON and reads {"token", "user": {"name"}}.
// Fails with a network error's text, "HTTP " and the status outside 2xx, a text
// for a body that is not JSON, or "Empty token". TLS peers are verified.
Result<ExchangedToken> exchange_code(const ExchangeRequest& request);

}  // namespace zv
