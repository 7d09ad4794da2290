#pragma once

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
};

// Reads "--serve", "--new-address" and "--port N" / "--port=N" (1 to 65535).
Result<StudioOptions> parse_studio_command_line(const std::vector<std::string>& arguments);

}  // namespace zv
