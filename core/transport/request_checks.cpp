#include "core/transport/request_checks.h"

#include "core/transport/access_token.h"

namespace zv {

namespace {

std::string loopback_authority(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool host_matches(std::string_view host, int port) {
  return host == loopback_authority(port);
}

bool origin_allowed(std::optional<std::string_view> origin, int port) {
  if (!origin) return true;
  return *origin == "http://" + loopback_authority(port);
}

std::optional<std::string_view> cookie_value(std::string_view cookie_header,
                                             std::string_view name) {
  while (!cookie_header.empty()) {
    std::size_t end = cookie_header.find(';');
    std::string_view pair = trim(cookie_header.substr(0, end));
    std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && trim(pair.substr(0, equals)) == name) {
      return trim(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    cookie_header.remove_prefix(end + 1);
  }
  return std::nullopt;
}

Access decide_access(const RequestFacts& request, int port, std::string_view token) {
  if (!request.host || !host_matches(*request.host, port)) return Access::forbidden;
  if (!origin_allowed(request.origin, port)) return Access::forbidden;
  if (request.cookie_header) {
    auto cookie = cookie_value(*request.cookie_header, kSessionCookieName);
    if (cookie && tokens_equal(*cookie, token)) return Access::granted;
  }
  if (request.method == "GET" && request.query_token && tokens_equal(*request.query_token, token)) {
    return Access::exchange_token;
  }
  return Access::forbidden;
}

std::string session_cookie(std::string_view token) {
  std::string value(kSessionCookieName);
  value += '=';
  value += token;
  value += "; Path=/; HttpOnly; SameSite=Strict";
  return value;
}

}  // namespace zv
