#include "platform/linux/shell/serve_loop.h"

#include <gtk/gtk.h>

#include <thread>

#include "platform/linux/shell/main_thread.h"
#include "platform/linux/shell/shutdown_signals.h"

namespace zv::platform {

Status run_loopback(LoopbackServer& server, DisplayState display) {
  // The signals (blocked since the start of main) are taken by a thread of
  // ours, where stopping the server is safe.
  ShutdownSignalWatcher watcher([&server, display] {
    exit_if_shutdown_exceeds(kShutdownLimit);
    server.stop();
    if (display == DisplayState::open) run_on_main_thread([] { gtk_main_quit(); });
  });
  if (display == DisplayState::none) return server.run();
  Status served = success();
  std::thread serving([&] {
    served = server.run();
    run_on_main_thread([] { gtk_main_quit(); });
  });
  gtk_main();
  server.stop();
  serving.join();
  return served;
}

}  // namespace zv::platform
