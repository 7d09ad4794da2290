#include "platform/linux/shell/display.h"

#include <gtk/gtk.h>

#include "core/app/identity.h"

namespace zv::platform {

bool open_display(int& argc, char**& argv) {
  if (!open_display(argc, argv, "zelvorant-studio", kProductName)) return false;
  // The icon the installer places in the user's icon theme; the desktop entries
  // name the same icon and this window class (StartupWMClass=zelvorant-studio).
  gtk_window_set_default_icon_name("zelvorant-studio");
  return true;
}

bool open_display(int& argc, char**& argv, const char* program_name, const char* application_name) {
  g_set_prgname(program_name);
  g_set_application_name(application_name);
  if (gtk_init_check(&argc, &argv) != TRUE) return false;
  // Both parts of the window class are the program name, whatever the file is
  // called ("Zelvorant.exe" once installed), so desktop entries can name it.
  gdk_set_program_class(program_name);
  return true;
}

}  // namespace zv::platform
