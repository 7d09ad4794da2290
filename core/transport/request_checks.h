#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

// Name of the cookie that carries the loopback session token.
inline constexpr std::string_view kSessionCookieName = "zv_session";

// What the loopback server knows about one request before it runs anything.
struct RequestFacts {
  std::string_view method;
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> cookie_header;
  // The `token` query parameter, as given in the printed address.
  std::optional<std::string_view> query_token;
};

enum class Access {
  // The request carries the session cookie: serve it.
  granted,
  // A navigation with the printed token: answer with the cookie and a redirect.
  exchange_token,
  // Anything else: 403, nothing runs.
  forbidden,
};

// Decides a request: Host must name the loopback address and the server's own
// port, Origin must be absent or the server's own origin, and the token must
// come as the session cookie (or, for the first GET, in the query).
Access decide_access(const RequestFacts& request, int port, std::string_view token);

bool host_matches(std::string_view host, int port);
bool origin_allowed(std::optional<std::string_view> origin, int port);

// The value of one cookie in a Cookie header, if present.
std::optional<std::string_view> cookie_value(std::string_view cookie_header, std::string_view name);

// The Set-Cookie value that hands the session token to the browser.
std::string session_cookie(std::string_view token);

}  // namespace zv
