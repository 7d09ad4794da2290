#pragma once

#include <functional>
#include <string>
#include <utility>

namespace zv::platform {

// The window at start-up.
inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Zelvorant";
inline constexpr int kWindowWidth = 1360;
inline constexpr int kWindowHeight = 860;
inline constexpr int kWindowMinWidth = 960;
inline constexpr int kWindowMinHeight = 640;
// Width of the band along the undecorated window's edges that resizes it.
inline constexpr int kResizeBorder = 5;

// What differs between the programs that show a web interface in this window
// (the studio, the installer). The defaults are the studio's.
struct WindowConfig {
  std::string label = kWindowLabel;
  std::string title = kWindowTitle;
  int width = kWindowWidth;
  int height = kWindowHeight;
  int min_width = kWindowMinWidth;
  int min_height = kWindowMinHeight;
  // The background before the interface paints, as 0xRRGGBB (the studio's is opaque #121211).
  unsigned background = 0x121211;
  // The folder name under the user's data and cache folders where the web
  // view keeps its site data; empty keeps nothing on disk.
  std::string data_identifier;
  // When set, the window is made hidden, sized to what this returns for the
  // monitor's logical size (width, height), centred, and only then shown.
  std::function<std::pair<int, int>(int, int)> fit_to_monitor;
  // When set, closing the window from outside the page (the window manager,
  // Alt+F4) first asks the page with the event "window-close-requested"; the
  // page closes the window itself once nothing unsaved is left.
  bool ask_page_before_close = false;
  // When set, a WebDriver session (WebKitWebDriver, which starts the program
  // with WEBKIT_INSPECTOR_SERVER set) may drive this window's web view.
  bool allow_automation = false;
};

// The studio's window.
WindowConfig studio_window_config();

}  // namespace zv::platform
