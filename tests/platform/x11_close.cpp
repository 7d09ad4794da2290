// Asks the studio's window to close the way a window manager does (a
// WM_DELETE_WINDOW message, what the close button and Alt+F4 send), for the
// native tests that run under Xvfb, where no window manager is there.
//
//   zv_x11_close WM_CLASS
// Exits 0 once the message was sent, 1 when no top-level window has that class.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <cstdio>

namespace {

bool has_class(Display* display, Window window, const char* wanted) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  bool match = (hint.res_name != nullptr && strcasecmp(hint.res_name, wanted) == 0) ||
               (hint.res_class != nullptr && strcasecmp(hint.res_class, wanted) == 0);
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return match;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zv_x11_close WM_CLASS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "zv_x11_close: no display\n");
    return 2;
  }
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  int sent = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count) != 0) {
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (unsigned i = 0; i < count; ++i) {
      if (!has_class(display, children[i], argv[1])) continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(delete_window);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, children[i], False, NoEventMask, &event);
      ++sent;
    }
    if (children != nullptr) XFree(children);
  }
  XFlush(display);
  XCloseDisplay(display);
  if (sent == 0) std::fprintf(stderr, "zv_x11_close: no window of class %s\n", argv[1]);
  return sent > 0 ? 0 : 1;
}
