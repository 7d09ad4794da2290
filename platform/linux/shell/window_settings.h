#pragma once

namespace zv::platform {

// The window at start-up.
inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Zelvorant";
inline constexpr int kWindowWidth = 1360;
inline constexpr int kWindowHeight = 860;
inline constexpr int kWindowMinWidth = 960;
inline constexpr int kWindowMinHeight = 640;
// Shown before the interface paints: opaque #121211.
inline constexpr double kBackgroundRed = 0x12 / 255.0;
inline constexpr double kBackgroundGreen = 0x12 / 255.0;
inline constexpr double kBackgroundBlue = 0x11 / 255.0;
// Width of the band along the undecorated window's edges that resizes it.
inline constexpr int kResizeBorder = 5;

}  // namespace zv::platform
