/*
 * Decides which gateway address applies at start and checks its form. The command-line option is
 * taken first and the environment only without it. Either value is trimmed, then must have an http
 * or https scheme, a host and, where a port is given, one up to 65535. Paths and queries are not
 * examined beyond a ban on control characters and spaces.
 */
#include "core/app/gateway_address.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zv {
namespace {

std::string trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  // The backward search stops at begin, so blank text gives an empty range rather than a reversed
  // one.
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank);
  return {begin, end.base()};
}

bool is_port(std::string_view text) {
  // At most five digits keeps stoi from overflowing; 65536 passes that test but not the last.
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) &&
         std::stoi(std::string(text)) <= 65535;
}

// The host part of an authority "host", "host:port", "[v6]" or "[v6]:port";
// empty when the authority is malformed. User information is refused: an
// address carrying a password would end up in the preferences in the clear.
std::string_view host_of(std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) return {};
  if (authority.starts_with('[')) {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return {};
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !(rest.starts_with(':') && is_port(rest.substr(1)))) return {};
    return authority.substr(0, close + 1);
  }
  // Splitting at the first colon refuses an IPv6 address without brackets: "::1" leaves ":1",
  // which is not a port.
  std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1))) return {};
  return authority.substr(0, colon);
}

}  // namespace

Result<std::string> checked_gateway_url(const std::string& address, const std::string& source) {
  std::string url = trimmed(address);
  const auto refuse = [&] {
    return make_error(source + " needs an http:// or https:// address with a host, not \"" +
                      address + "\"");
  };
  const bool has_control = std::any_of(
      url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
  if (has_control) return refuse();
  // Lower-cased only to match the scheme, so HTTPS passes in capitals and the returned address
  // keeps its case.
  std::string lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t scheme_end = 0;
  if (lower.starts_with("http://")) {
    scheme_end = 7;
  } else if (lower.starts_with("https://")) {
    scheme_end = 8;
  } else {
    return refuse();
  }
  std::string_view rest = std::string_view(url).substr(scheme_end);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // An authority of ":8080" has a good port but an empty host and is refused here.
  if (host_of(authority).empty()) return refuse();
  return url;
}

Result<std::optional<std::string>> gateway_url_at_start(const std::optional<std::string>& option,
                                                        const EnvironmentLookup& env) {
  if (option) {
    ZV_TRY(std::string url, checked_gateway_url(*option, "--gateway"));
    return std::optional<std::string>(std::move(url));
  }
  std::optional<std::string> value = env("ZELVORANT_GATEWAY_URL");
  // A blank variable counts as unset, whereas a blank option is refused above.
  if (!value || trimmed(*value).empty()) return std::optional<std::string>();
  ZV_TRY(std::string url, checked_gateway_url(*value, "ZELVORANT_GATEWAY_URL"));
  return std::optional<std::string>(std::move(url));
}

}  // namespace zv
