#include "platform/linux/shell/display.h"

#include <gtk/gtk.h>

#include "core/app/identity.h"

namespace zv::platform {

bool open_display(int& argc, char**& argv) {
  g_set_prgname("zelvorant-studio");
  g_set_application_name(kProductName);
  return gtk_init_check(&argc, &argv) == TRUE;
}

}  // namespace zv::platform
