/*
 * Replaces a file by filling a sibling named with ".tmp", setting its mode, closing it and
 * renaming it over the target. A failure after the open removes the sibling and leaves the target
 * as it was.
 */
#include "platform/linux/installer/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zv::platform {
namespace fs = std::filesystem;

namespace {

Error system_error_text(int code) {
  return make_error(std::error_code(code, std::generic_category()).message());
}

}  // namespace

Status write_file_atomically(const fs::path& path, std::string_view content,
                             fs::perms permissions) {
  fs::path staging = path;
  // Staying in the target's folder keeps both names on one file system, which rename() needs.
  staging += ".tmp";
  int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  static_cast<mode_t>(permissions));
  if (fd < 0) return system_error_text(errno);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t count = ::write(fd, data, left);
    if (count < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close() and unlink() may overwrite errno.
      int code = errno;
      ::close(fd);
      ::unlink(staging.c_str());
      return system_error_text(code);
    }
    // write() may take fewer bytes than asked, so the loop continues from there.
    data += count;
    left -= static_cast<std::size_t>(count);
  }
  // The mode given to open() is narrowed by the umask; the file gets exactly this one.
  int code = ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
  // Closes even after a failed fchmod(), whose error is kept.
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code != 0) {
    ::unlink(staging.c_str());
    return system_error_text(code);
  }
  if (::rename(staging.c_str(), path.c_str()) != 0) {
    code = errno;
    ::unlink(staging.c_str());
    return system_error_text(code);
  }
  return success();
}

}  // namespace zv::platform
