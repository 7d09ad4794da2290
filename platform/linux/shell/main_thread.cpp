/*
 * Hands a heap-held closure to GLib, which runs it on the default main context's thread and then
 * frees it.
 */
#include "platform/linux/shell/main_thread.h"

#include <glib.h>

namespace zv::platform {

void run_on_main_thread(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Returning G_SOURCE_CONTINUE here would run the same task again.
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zv::platform
