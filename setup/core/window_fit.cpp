#include "setup/core/window_fit.h"

#include <algorithm>
#include <cmath>

namespace zv::setup {

namespace {

int fit(int monitor, double share, double low, double high, int margin, int minimum) {
  double wanted = std::clamp(share * monitor, low, high);
  double room = std::max(static_cast<double>(monitor - margin), static_cast<double>(minimum));
  return static_cast<int>(std::lround(std::min(wanted, room)));
}

}  // namespace

std::pair<int, int> fit_installer_window(int monitor_width, int monitor_height) {
  return {fit(monitor_width, 0.48, 880, 1140, 64, 760),
          fit(monitor_height, 0.68, 650, 820, 80, 580)};
}

}  // namespace zv::setup
