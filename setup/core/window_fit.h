#pragma once

#include <utility>

namespace zv::setup {

// The installer window's logical inner size for a monitor of W × H logical
// pixels: the width is the smaller of 0.48 W (held to 880…1140) and the larger
// of W − 64 and 760; the height the smaller of 0.68 H (held to 650…820) and the
// larger of H − 80 and 580. Returns {width, height}.
std::pair<int, int> fit_installer_window(int monitor_width, int monitor_height);

}  // namespace zv::setup
