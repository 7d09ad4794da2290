/*
 * Hands an address or path to xdg-open as a separate process and reports whether that process
 * could be started.
 */
#include "platform/linux/shell/xdg_url_opener.h"

#include <glib.h>

namespace zv::platform {

// Does not wait for the child: success means that xdg-open started, not that it found a program
// for the address.
Status XdgUrlOpener::open(const std::string& url_or_path) {
  // xdg-open reads a leading "-" as one of its own options.
  if (url_or_path.empty() || url_or_path.front() == '-') {
    return make_error("cannot open \"" + url_or_path + "\": not a URL or path");
  }
  char program[] = "xdg-open";
  // argv takes non-const strings, hence the cast and the local array; nullptr ends the list.
  char* argv[] = {program, const_cast<char*>(url_or_path.c_str()), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself.
  gboolean started = g_spawn_async(
      nullptr, argv, nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                               G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL),
      nullptr, nullptr, nullptr, &error);
  if (!started) {
    std::string message = "cannot start xdg-open: ";
    message += error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return make_error(std::move(message));
  }
  return success();
}

}  // namespace zv::platform
