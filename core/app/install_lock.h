#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace zv {

// How a running studio and its installer learn about each other: the studio
// holds a shared advisory lock (flock) on its own program file for as long as
// it runs; the installer takes the exclusive lock on that file, without
// waiting, before it removes or replaces it. A studio that runs therefore
// keeps its file (and with it its database) from being pulled away, and a
// closed one leaves no stale lock behind: the kernel drops it with the process.

struct ProgramLockAttempt;

// An open descriptor with a lock on it; the lock ends when it is destroyed.
class ProgramFileLock {
 public:
  ProgramFileLock() = default;
  ~ProgramFileLock();
  ProgramFileLock(ProgramFileLock&& other) noexcept;
  ProgramFileLock& operator=(ProgramFileLock&& other) noexcept;
  ProgramFileLock(const ProgramFileLock&) = delete;
  ProgramFileLock& operator=(const ProgramFileLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  friend ProgramLockAttempt lock_program_file(const std::filesystem::path&, bool);
  explicit ProgramFileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

struct ProgramLockAttempt {
  ProgramFileLock lock;   // held on success
  bool in_use = false;    // another process holds a lock that conflicts
  std::error_code error;  // why the file could not be opened or locked otherwise
};

// Opens the file for reading and locks it without waiting: exclusively for the
// installer, shared for the studio.
ProgramLockAttempt lock_program_file(const std::filesystem::path& program, bool exclusive);

// The error an installer reports for a program file that a running studio holds
// ("Text file busy", the system's own word for a program in use).
std::error_code program_in_use_error();

// The running program's file, as the kernel names it in /proc/self/exe, without
// the " (deleted)" the kernel appends once that file has been removed or
// replaced; nullopt when it cannot be read.
std::optional<std::filesystem::path> current_program_path();

// The path in the text of a /proc/<pid>/exe link: the " (deleted)" suffix is
// dropped unless a file of the full name exists.
std::filesystem::path program_path_from_link(std::string_view link_text);

// The studio's start-up: takes the shared lock on its own program file and
// keeps it until the process ends. A failure is logged and never stops the
// studio (a program on a file system without locks still runs).
void hold_install_lock_for_life();

}  // namespace zv
