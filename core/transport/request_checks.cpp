#include "core/transport/request_checks.h"

#include "core/transport/serve_page.h"

namespace zv {

namespace {

std::string loopback_authority(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

}  // namespace

Route route_for(std::string_view method, std::string_view path) {
  if (method == "POST") {
    if (path == kServeSessionPath) return Route::session_exchange;
    if (path == kServeInvokePath) return Route::invoke;
    return Route::other;
  }
  if (method != "GET" && method != "HEAD") return Route::other;
  if (path == kServeEventsPath) return method == "GET" ? Route::events : Route::other;
  // The bridge script is the one path under /__zv/ served as a file; GET /__zv/other becomes
  // Route::other and is refused.
  if (path == kServeBridgePath || !path.starts_with("/__zv/")) return Route::page_file;
  return Route::other;
}

bool host_matches(std::string_view host, int port) {
  return host == loopback_authority(port);
}

bool origin_allowed(std::optional<std::string_view> origin, int port) {
  // Browsers send no Origin with an ordinary navigation, so refusing its absence would keep the
  // page from opening.
  if (!origin) return true;
  return *origin == "http://" + loopback_authority(port);
}

bool is_json_content_type(std::optional<std::string_view> content_type) {
  return content_type && content_type->starts_with("application/json");
}

bool request_allowed(const RequestFacts& request, int port, const SessionKeys& keys) {
  if (!request.host || !host_matches(*request.host, port)) return false;
  if (!origin_allowed(request.origin, port)) return false;
  switch (request.route) {
    case Route::page_file:
      return true;
    case Route::session_exchange:
      return is_json_content_type(request.content_type);
    case Route::invoke:
      if (!is_json_content_type(request.content_type)) return false;
      return request.session_secret && keys.accepts(*request.session_secret);
    case Route::events:
      return request.session_secret && keys.accepts(*request.session_secret);
    case Route::other:
      return false;
  }
  return false;
}

}  // namespace zv
