// The studio's windows carry the class and icon that the installer's desktop
// entries name (StartupWMClass=zelvorant-studio, Icon=zelvorant-studio), whatever
// the program file is called once installed ("Zelvorant.exe"). Runs under a
// virtual display.

#include <gtest/gtest.h>

// After GoogleTest: X11 defines None as a macro, which GoogleTest's own names
// would then clash with.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/linux/shell/display.h"
#include "setup/core/installer_constants.h"

namespace zv::setup::testing {
namespace {

TEST(StudioWindowClass, MatchesTheDesktopEntriesUnderTheInstalledProgramName) {
  int argc = 1;
  char name[] = "Zelvorant.exe";
  char* args[] = {name, nullptr};
  char** argv = args;
  // The studio's own start-up call.
  ASSERT_TRUE(platform::open_display(argc, argv)) << "needs a display (run under xvfb-run)";

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(window);
  XClassHint hint{};
  Display* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(window));
  ASSERT_NE(XGetClassHint(display, GDK_WINDOW_XID(gtk_widget_get_window(window)), &hint), 0);
  std::string instance = hint.res_name != nullptr ? hint.res_name : "";
  std::string window_class = hint.res_class != nullptr ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(instance, kStudioWindowClass);
  EXPECT_EQ(window_class, kStudioWindowClass);

  const gchar* icon = gtk_window_get_default_icon_name();
  EXPECT_STREQ(icon, kIconName);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace zv::setup::testing
