#include "platform/linux/shell/display.h"

#include <gtk/gtk.h>

#include "core/app/identity.h"

namespace zv::platform {

bool open_display(int& argc, char**& argv) {
  return open_display(argc, argv, "zelvorant-studio", kProductName);
}

bool open_display(int& argc, char**& argv, const char* program_name, const char* application_name) {
  g_set_prgname(program_name);
  g_set_application_name(application_name);
  return gtk_init_check(&argc, &argv) == TRUE;
}

}  // namespace zv::platform
