#pragma once

#include <string_view>

namespace zv::setup {

// The studio's icon (SVG), which the installer places in the user's icon theme
// for the desktop entries (setup/assets/zelvorant-studio.svg, embedded at build time).
std::string_view studio_icon_svg();

}  // namespace zv::setup
