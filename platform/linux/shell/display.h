#pragma once

namespace zv::platform {

// Connects to the desktop's display (GTK). False when there is none, for
// example on a server or in a container without X11 or Wayland.
bool open_display(int& argc, char**& argv);

}  // namespace zv::platform
