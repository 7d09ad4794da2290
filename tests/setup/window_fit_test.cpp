#include "setup/core/window_fit.h"

#include <gtest/gtest.h>

namespace zv::setup {
namespace {

TEST(InstallerWindowFit, FollowsTheMonitorWithinItsBounds) {
  struct Case {
    int monitor_width;
    int monitor_height;
    std::pair<int, int> size;
  };
  const Case cases[] = {
      {1920, 1080, {922, 734}},   // 0.48 W and 0.68 H.
      {1280, 1024, {880, 696}},   // The width's lower bound.
      {3840, 2160, {1140, 820}},  // Both upper bounds.
      {1366, 768, {880, 650}},    // The height's lower bound.
      {900, 640, {836, 580}},     // Smaller than the bounds: W − 64, and at least 580.
      {800, 600, {760, 580}},     // Never below the minimum size.
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_installer_window(c.monitor_width, c.monitor_height), c.size)
        << c.monitor_width << " x " << c.monitor_height;
  }
}

}  // namespace
}  // namespace zv::setup
