#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/environment.h"

namespace zv {

// The fixed exchange base for a site on this machine (a development web site
// talks to a development gateway on its usual port).
inline constexpr const char* kDevelopmentExchangeBase = "http://127.0.0.1:8787";
inline constexpr const char* kExchangePath = "/v1/auth/desktop-exchange";

// Every byte except A-Z a-z 0-9 - . _ ~ becomes %XX in upper-case hexadecimal.
std::string percent_encode(std::string_view bytes);

// "register" only for exactly "register"; anything else signs in.
std::string sign_in_mode(std::string_view requested);

// The site address without surrounding blanks and trailing slashes; the
// product's web site when that leaves nothing.
std::string site_base(std::string_view site_url, std::string_view product_site);

// Where the authorisation code is exchanged: the development base for a site on
// this machine, otherwise the site itself.
std::string exchange_url(std::string_view site_base, std::string_view development_base);

// The name the web site shows for this device: COMPUTERNAME, else HOSTNAME,
// else the system's host name, else "Zelvorant Studio".
std::string device_name(const EnvironmentLookup& env,
                        const std::function<std::optional<std::string>()>& system_host_name);

struct BrowserAddressParts {
  std::string site_base;
  std::string mode;
  std::uint16_t port = 0;
  std::string state;
  std::string code_challenge;
  std::string device;
};

// The web site's desktop sign-in page with its query.
std::string browser_address(const BrowserAddressParts& parts);

}  // namespace zv
