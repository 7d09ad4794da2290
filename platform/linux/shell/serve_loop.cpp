#include "platform/linux/shell/serve_loop.h"

#include <gtk/gtk.h>
#include <pthread.h>

#include <csignal>
#include <thread>

#include "platform/linux/shell/main_thread.h"

namespace zv::platform {

Status run_loopback(LoopbackServer& server, DisplayState display) {
  // The signals are taken by a thread of ours, where stopping the server is safe.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([&server, signals, display] {
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    if (display == DisplayState::open) run_on_main_thread([] { gtk_main_quit(); });
  }).detach();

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
