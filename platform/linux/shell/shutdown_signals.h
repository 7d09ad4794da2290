#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace zv::platform {

// Takes SIGINT, SIGTERM and SIGHUP over for the watcher below. Called first
// thing in main. Their default action would end the process outright, so a
// handler that only notes the signal for the watcher replaces it; and they
// are blocked in the calling thread, so every thread the studio starts
// inherits the mask. (A thread that a library starts before main, as the
// JavaScript engine does, may still receive them: it runs the handler, which
// is why blocking alone is not enough.) Children get default dispositions and
// a clean mask at spawn.
void take_over_shutdown_signals();

// Raises the soft limit of open descriptors to the hard limit, so the
// loopback transport can hold many idle connections.
void raise_descriptor_limit();

// From a shutdown's start (a signal, the window closing) to the process's end.
inline constexpr std::chrono::milliseconds kShutdownLimit{2900};

// Ends the process if shutting down takes longer than `limit` from the first
// call (later calls change nothing); a shutdown that hangs must not leave a
// half-dead studio behind.
void exit_if_shutdown_exceeds(std::chrono::milliseconds limit);

// Ends the GTK main loop from any thread (the window closes as on its close
// button, without questions).
void quit_main_loop();

// Waits for the shutdown signals on a thread of its own and calls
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
