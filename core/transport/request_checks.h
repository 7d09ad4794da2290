#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/transport/session_keys.h"

namespace zv {

// The header in which the page sends its session secret. A header is never
// sent by the browser on its own, unlike a cookie, and a page of another
// origin cannot add it without a preflight that is always refused.
inline constexpr std::string_view kSessionHeaderName = "X-Zelvorant-Session";

// What a request asks for, from its method and path.
enum class Route {
  // The interface's files and the bridge script: readable under the Host and
  // Origin checks alone, since a navigation cannot carry a header.
  page_file,
  // POST /__zv/session: trades a single-use address token for a secret.
  session_exchange,
  // POST /__zv/invoke: one command call.
  invoke,
  // GET /__zv/events: the event stream, read with fetch.
  events,
  // Anything else (other methods, preflights): refused.
  other,
};

Route route_for(std::string_view method, std::string_view path);

// What the loopback server knows about one request before it reads the body.
struct RequestFacts {
  Route route = Route::other;
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> content_type;
  std::optional<std::string_view> session_secret;
};

// Decides a request before anything runs or its body is read: Host must name
// the loopback address and the server's own port, Origin must be absent or the
// server's own origin, posts must be JSON (a page of another site cannot send
// that without a preflight), and commands and events need a live session
// secret in the header.
bool request_allowed(const RequestFacts& request, int port, const SessionKeys& keys);

bool host_matches(std::string_view host, int port);
bool origin_allowed(std::optional<std::string_view> origin, int port);
bool is_json_content_type(std::optional<std::string_view> content_type);

}  // namespace zv
