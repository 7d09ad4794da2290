/*
 * Builds the addresses of a browser sign-in and the values that go into them. site_base tidies the
 * configured address first; exchange_url and browser_address then append paths that begin with a
 * slash, so they rely on a base without a trailing one. The functions keep no state, and
 * device_name reaches the system only through the lookups it is given.
 */
#include "core/auth/sign_in_address.h"

#include <array>

namespace zv {

std::string percent_encode(std::string_view bytes) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    // char may be signed; without the cast a byte above 0x7F could give a negative index into
    // kHex. The UTF-8 bytes C3 A9 come out as %C3%A9, and a space as %20.
    auto byte = static_cast<unsigned char>(c);
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

std::string sign_in_mode(std::string_view requested) {
  return requested == "register" ? "register" : "login";
}

std::string site_base(std::string_view site_url, std::string_view product_site) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  std::size_t first = site_url.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string(product_site);
  std::size_t last = site_url.find_last_not_of(kBlanks);
  // Blanks go first, then slashes, so " site// " becomes "site". An address of slashes alone ends
  // up empty and falls back to the product's site.
  std::string_view trimmed = site_url.substr(first, last - first + 1);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  if (trimmed.empty()) return std::string(product_site);
  return std::string(trimmed);
}

std::string exchange_url(std::string_view site_base, std::string_view development_base) {
  bool on_this_machine = site_base.find("127.0.0.1") != std::string_view::npos ||
                         site_base.find("localhost") != std::string_view::npos;
  return std::string(on_this_machine ? development_base : site_base) + kExchangePath;
}

std::string device_name(const EnvironmentLookup& env,
                        const std::function<std::optional<std::string>()>& system_host_name) {
  for (const char* name : {"COMPUTERNAME", "HOSTNAME"}) {
    if (std::optional<std::string> value = env(name)) return *value;
  }
  // The lookup may be an empty function, which would throw if called. No answer or an empty one
  // leads to the fixed name.
  if (system_host_name) {
    if (std::optional<std::string> host = system_host_name(); host && !host->empty()) {
      return *host;
    }
  }
  return "Zelvorant Studio";
}

// The base and the mode go in as they are, so they must already be fit for a URL. The other texts
// are encoded, so that a device name such as "A&B" becomes A%26B and cannot start a new parameter.
std::string browser_address(const BrowserAddressParts& parts) {
  return parts.site_base + "/auth/desktop?mode=" + parts.mode +
         "&port=" + std::to_string(parts.port) + "&state=" + percent_encode(parts.state) +
         "&code_challenge=" + percent_encode(parts.code_challenge) +
         "&device=" + percent_encode(parts.device);
}

}  // namespace zv
