/*
 * Keeps a shared flock on the running program's own file. The path is read from the kernel's link
 * and cleaned of its deletion mark, then the file is opened and locked without waiting, and the
 * descriptor's owner moves into a static that lasts until exit. The lock lives exactly as long as
 * that descriptor stays open.
 */
#include "core/app/install_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "core/app/log.h"

namespace zv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

}  // namespace

ProgramFileLock::~ProgramFileLock() {
  if (fd_ >= 0) ::close(fd_);
}

ProgramFileLock::ProgramFileLock(ProgramFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

// Closes the descriptor it already holds, which drops that lock, before taking over the other's;
// the source is left at -1, so no descriptor is closed twice.
ProgramFileLock& ProgramFileLock::operator=(ProgramFileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProgramLockAttempt lock_program_file(const fs::path& program, bool exclusive) {
  ProgramLockAttempt attempt;
  // Close-on-exec, so programs this process starts do not inherit the lock.
  int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    attempt.error = std::error_code(errno, std::generic_category());
    return attempt;
  }
  // Owns the descriptor from here on, so the failure return below closes it and leaves
  // attempt.lock empty.
  ProgramFileLock lock(fd);
  int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int status = 0;
  // Only a signal's interruption is retried; a conflicting lock ends the loop at once with
  // EWOULDBLOCK because of LOCK_NB.
  while ((status = ::flock(fd, operation)) != 0 && errno == EINTR) {
  }
  if (status != 0) {
    attempt.in_use = errno == EWOULDBLOCK;
    attempt.error = std::error_code(errno, std::generic_category());
    return attempt;
  }
  attempt.lock = std::move(lock);
  return attempt;
}

std::error_code program_in_use_error() {
  return std::error_code(ETXTBSY, std::generic_category());
}

fs::path program_path_from_link(std::string_view link_text) {
  std::string text(link_text);
  // "/opt/studio (deleted)" has 21 characters and loses 10, giving "/opt/studio"; a text that is
  // nothing but the suffix stays whole.
  if (text.size() > kDeletedSuffix.size() && text.ends_with(kDeletedSuffix)) {
    std::error_code ignored;
    // A file whose own name ends in " (deleted)" keeps it.
    if (!fs::exists(fs::path(text), ignored)) text.resize(text.size() - kDeletedSuffix.size());
  }
  return fs::path(text);
}

std::optional<fs::path> current_program_path() {
  std::error_code error;
  fs::path link = fs::read_symlink("/proc/self/exe", error);
  if (error || link.empty()) return std::nullopt;
  return program_path_from_link(link.native());
}

void hold_install_lock_for_life() {
  std::optional<fs::path> program = current_program_path();
  if (!program) {
    log_warning(
        "the program's own file is not known: a running studio cannot be noticed by "
        "its installer");
    return;
  }
  ProgramLockAttempt attempt = lock_program_file(*program, /*exclusive=*/false);
  if (!attempt.lock.held()) {
    log_warning("the program's own file could not be locked (" + attempt.error.message() +
                "): a running studio cannot be noticed by its installer");
    return;
  }
  // Kept open until the process ends; the kernel releases the lock then.
  static ProgramFileLock held = std::move(attempt.lock);
}

}  // namespace zv
