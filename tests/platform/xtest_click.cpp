// Kept apart from the tests: X11's headers define macros (None, Bool) that
// clash with GoogleTest's.
#include "tests/platform/xtest_click.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace zv::testing {

void click_on_screen(int x, int y) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
}

}  // namespace zv::testing
