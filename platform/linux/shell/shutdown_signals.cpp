#include "platform/linux/shell/shutdown_signals.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/linux/shell/main_thread.h"

namespace zv::platform {

namespace {

// Written by the handler, read by the watcher: the one async-signal-safe way across.
int signal_pipe[2] = {-1, -1};

void note_signal(int number) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(number);
  ssize_t written = ::write(signal_pipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

sigset_t shutdown_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void take_over_shutdown_signals() {
  if (signal_pipe[0] < 0 && ::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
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
  // Counted from the first call: shutdown starts once.
  static std::atomic<bool> armed{false};
  if (armed.exchange(true)) return;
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
        // Every other thread of the studio blocks the shutdown signals, so
        // this one must take them: otherwise a signal can stay pending for
        // good when no thread left unblocked (a library's) happens to exist.
        sigset_t signals = shutdown_signals();
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        bool signalled = false;
        // Polls the stop flag between waits so the watcher can end with its owner.
        while (!stop_) {
          pollfd ready{signal_pipe[0], POLLIN, 0};
          if (::poll(&ready, 1, 200) <= 0) continue;
          unsigned char received = 0;
          if (::read(signal_pipe[0], &received, 1) != 1) continue;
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
