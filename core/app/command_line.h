#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/result.h"

namespace zv {

// What the studio's command line asks for. Arguments it does not know are
// left to the toolkit (GTK takes --display and the like).
struct StudioOptions {
  // Serve the interface over loopback HTTP instead of the window.
  bool serve = false;
  // The loopback port; 0 lets the system pick a free one.
  int port = 0;
  // Ask the studio already serving for this data folder for a fresh
  // single-use address, print it and end.
  bool new_address = false;
  // The gateway address to use from now on (kept as the gateway_url
  // preference); checked at start, see gateway_address.h.
  std::optional<std::string> gateway_url;
  // Let a local WebDriver (WebKitWebDriver) drive the window, for the
  // benchmarks that measure the real web view. Off unless asked for.
  bool automation = false;
};

// Reads "--serve", "--new-address", "--port N" / "--port=N" (1 to 65535) and
// "--gateway URL" / "--gateway=URL" (the address is checked later, with the
// environment) and "--automation".
Result<StudioOptions> parse_studio_command_line(const std::vector<std::string>& arguments);

}  // namespace zv
