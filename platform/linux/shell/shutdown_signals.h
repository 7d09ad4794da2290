#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace zv::platform {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread. Called first thing
// in main, before any thread exists, so every thread inherits the mask and
// the signals reach only the watcher below, never an arbitrary thread that
// would end the process outright. Children get a clean mask at spawn.
void block_shutdown_signals();

// Raises the soft limit of open descriptors to the hard limit, so the
// loopback transport can hold many idle connections.
void raise_descriptor_limit();

// Ends the process if shutting down takes longer than `limit` from now; a
// shutdown that hangs must not leave a half-dead studio behind.
void exit_if_shutdown_exceeds(std::chrono::milliseconds limit);

// Ends the GTK main loop from any thread (the window closes as on its close
// button, without questions).
void quit_main_loop();

// Waits for the blocked shutdown signals on a thread of its own and calls
// `on_signal` once, on that thread; a second signal ends the process at once.
class ShutdownSignalWatcher {
 public:
  explicit ShutdownSignalWatcher(std::function<void()> on_signal);
  ~ShutdownSignalWatcher();

  ShutdownSignalWatcher(const ShutdownSignalWatcher&) = delete;
  ShutdownSignalWatcher& operator=(const ShutdownSignalWatcher&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zv::platform
