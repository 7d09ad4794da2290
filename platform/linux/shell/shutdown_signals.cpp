#include "platform/linux/shell/shutdown_signals.h"

#include <gtk/gtk.h>
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/linux/shell/main_thread.h"

namespace zv::platform {

namespace {

sigset_t shutdown_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void block_shutdown_signals() {
  sigset_t signals = shutdown_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

void exit_if_shutdown_exceeds(std::chrono::milliseconds limit) {
  std::thread([limit] {
    std::this_thread::sleep_for(limit);
    std::fputs("shutting down took too long; ending the process\n", stderr);
    std::_Exit(1);
  }).detach();
}

void quit_main_loop() {
  run_on_main_thread([] { gtk_main_quit(); });
}

ShutdownSignalWatcher::ShutdownSignalWatcher(std::function<void()> on_signal)
    : thread_([this, on_signal = std::move(on_signal)] {
        const sigset_t signals = shutdown_signals();
        bool signalled = false;
        // Polls the stop flag between waits so the watcher can end with its owner.
        while (!stop_) {
          timespec wait{0, 200'000'000};
          int received = sigtimedwait(&signals, nullptr, &wait);
          if (received < 0) continue;
          if (signalled) std::_Exit(128 + received);
          signalled = true;
          on_signal();
        }
      }) {}

ShutdownSignalWatcher::~ShutdownSignalWatcher() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace zv::platform
