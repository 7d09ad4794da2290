// The serving studio ends promptly on SIGTERM and SIGINT, whenever they come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

struct Studio {
  pid_t pid = -1;
  int output = -1;  // The studio's standard output.
};

// Starts `zelvorant-studio --serve` with its data in `data`, no display.
Studio start_serving(const std::filesystem::path& data) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    std::string appdata = "APPDATA=" + data.string();
    char* const argv[] = {const_cast<char*>(ZV_STUDIO_BINARY), const_cast<char*>("--serve"),
                          nullptr};
    char* const envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), appdata.data(),
                          const_cast<char*>("ZELVORANT_NO_KEYRING=1"), nullptr};
    ::execve(ZV_STUDIO_BINARY, argv, envp);
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

// Reads the studio's output until it printed its address (or 20 s passed).
bool wait_for_address(const Studio& studio) {
  std::string seen;
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{studio.output, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    ssize_t got = ::read(studio.output, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
    if (seen.find("?token=") != std::string::npos) return true;
  }
  return false;
}

// Waits up to `limit` for the studio to end; its exit status, or -1 if it did not end.
int wait_for_end(const Studio& studio, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(studio.pid, &status, WNOHANG) == studio.pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  ::kill(studio.pid, SIGKILL);
  ::waitpid(studio.pid, &status, 0);
  return -1;
}

TEST(Shutdown, TheServingStudioEndsWithinThreeSecondsOfASignal) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    testing::TempDir data;
    Studio studio = start_serving(data.path());
    ASSERT_TRUE(wait_for_address(studio)) << "signal " << signal_number;
    ::kill(studio.pid, signal_number);
    int status = wait_for_end(studio, 3000ms);
    ::close(studio.output);
    ASSERT_NE(status, -1) << "still running 3 s after signal " << signal_number;
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << signal_number;
  }
}

TEST(Shutdown, ASignalRightAfterStartIsNotLost) {
  testing::TempDir data;
  Studio studio = start_serving(data.path());
  // No wait for the address: the signal may come before any thread runs.
  std::this_thread::sleep_for(5ms);
  ::kill(studio.pid, SIGTERM);
  int status = wait_for_end(studio, 3000ms);
  ::close(studio.output);
  ASSERT_NE(status, -1) << "a SIGTERM during start-up was lost";
}

}  // namespace
}  // namespace zv
