#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/app/result.h"

namespace zv {

// What a child may keep of one stream when the caller sets no cap.
inline constexpr std::size_t kUncappedOutput = std::numeric_limits<std::size_t>::max();

// One child process to run to its end. The program gets exactly these
// arguments: nothing is ever put through a shell by this module.
struct ChildCommand {
  // A bare name is looked up on PATH; a name with a slash is used as it is.
  std::string program;
  // The arguments after the program's own name.
  std::vector<std::string> arguments;
  // Empty: the studio's own current folder.
  std::string working_directory;
  // Variables set (or replaced) on top of the inherited environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // How many bytes of each stream are kept. The rest is still read and
  // counted, so a child that prints without end is never blocked on a full pipe.
  std::size_t stdout_cap = kUncappedOutput;
  std::size_t stderr_cap = kUncappedOutput;
};

// The kept bytes of one stream and how many the child wrote in all.
struct CapturedStream {
  std::string bytes;
  std::uint64_t total = 0;

  bool cut() const { return total > bytes.size(); }
};

struct ChildOutput {
  // The exit status; 128 + the signal's number when a signal ended the child,
  // as shells report it.
  int exit_code = 0;
  CapturedStream out;
  CapturedStream err;
};

// A file descriptor closed once, when its owner goes away.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    adopt(other.release());
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset();
  void adopt(int fd) {
    reset();
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A child that runs on while its caller reads its output. It leads a process
// group (and session) of its own, so `pid` is also the id of the group that
// holds everything it starts. The caller reads both pipes to their end and
// reaps the child with waitpid.
struct StartedChild {
  pid_t pid = 0;
  Descriptor out;
  Descriptor err;
};

// Starts the child as run_child does, without waiting for it. The caps of the
// command are the caller's to apply.
Result<StartedChild> start_child(const ChildCommand& command);

// Waits for a started child and turns its status into an exit code as
// ChildOutput::exit_code does (-1 when it was reaped elsewhere).
int wait_for_child(pid_t pid);

// The exit code of a wait status (see ChildOutput::exit_code).
int exit_code_of(int wait_status);

// Starts the child with standard input from /dev/null, no controlling terminal
// and both output streams captured, and waits for it without time-out. Fails
// only when the child cannot be started (missing program, missing working
// folder, or a text with a NUL byte that the system would cut short), with
// the system's own text.
Result<ChildOutput> run_child(const ChildCommand& command);

}  // namespace zv
