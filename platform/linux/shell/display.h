#pragma once

namespace zv::platform {

// Connects to the desktop's display (GTK). False when there is none, for
// example on a server or in a container without X11 or Wayland.
bool open_display(int& argc, char**& argv);

// The same for another program of the product, under its own names.
bool open_display(int& argc, char**& argv, const char* program_name, const char* application_name);

}  // namespace zv::platform
