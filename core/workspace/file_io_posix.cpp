// Whole-file reads and durable replacing writes on POSIX file descriptors:
// the standard streams cannot flush a file or its folder to disk, nor report
// the system's own error text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "core/app/utf8.h"
#include "core/workspace/file_io.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

std::string system_text(int error) {
  return std::system_category().message(error);
}

// The system would read a path only up to a NUL byte, i.e. another file.
bool has_nul(std::string_view path) {
  return path.find('\0') != std::string_view::npos;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports what close says (a delayed write error shows here).
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Reads until the end of the file or until more than `limit` bytes are in,
// retrying interrupted reads.
int read_all(int fd, std::string& bytes, std::uintmax_t limit) {
  char buffer[65536];
  while (bytes.size() <= limit) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// Follows a chain of links to the file that finally holds the content, which
// may not exist yet (a link to a new file).
Result<fs::path> resolve_links(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec || status.type() != fs::file_type::symlink) return path;
    fs::path target = fs::read_symlink(path, ec);
    if (ec) return make_error(ec.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return make_error(system_text(ELOOP));
}

std::string temporary_name(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix.push_back(kDigits[random() % 36]);
  // Short enough for any file system's name limit whatever the target's name.
  std::string base = target.filename().native().substr(0, 100);
  return "." + base + ".zv-" + suffix + ".tmp";
}

// Flushes a folder's entries, so the rename itself survives a power cut.
void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `content` to a new temporary file in `folder` and renames it over
// `target`. Returns the system's error code, 0 on success.
int replace_file(const fs::path& target, std::string_view content) {
  fs::path folder = target.parent_path();
  struct stat old_stat {};
  bool had_target = ::stat(target.c_str(), &old_stat) == 0;
  if (had_target && S_ISDIR(old_stat.st_mode)) return EISDIR;

  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = folder / temporary_name(target);
    // 0666 so that a new file gets the usual permissions under the umask.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  FileDescriptor file(fd);
  auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return error;
  };
  if (had_target) {
    if (::fchmod(file.get(), old_stat.st_mode & 07777) != 0) return fail(errno);
    // Keeping the owner only works with the right to do so; the content
    // matters more than the owner, so a refusal is not a failure.
    if (old_stat.st_uid != ::geteuid() || old_stat.st_gid != ::getegid()) {
      [[maybe_unused]] int ignored = ::fchown(file.get(), old_stat.st_uid, old_stat.st_gid);
    }
  }
  if (int error = write_all(file.get(), content); error != 0) return fail(error);
  if (::fsync(file.get()) != 0) return fail(errno);
  if (int error = file.close(); error != 0) return fail(error);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  sync_folder(folder);
  return 0;
}

}  // namespace

Result<std::string> read_project_file(const std::string& path) {
  if (has_nul(path)) return make_error("Не удалось открыть файл: " + system_text(EINVAL));
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return make_error("Не удалось открыть файл: " + system_text(errno));
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kEditorFileLimit) {
    return make_error("Файл слишком большой (> 2 МБ) для встроенного редактора.");
  }
  // Non-blocking, so a named pipe without a writer cannot hold the call.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return make_error("Ошибка чтения файла: " + system_text(errno));
  FileDescriptor file(fd);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  if (int error = read_all(file.get(), bytes, kEditorFileLimit + 1); error != 0) {
    return make_error("Ошибка чтения файла: " + system_text(error));
  }
  // A file that grew meanwhile, or a device without end, is refused the same way.
  if (bytes.size() > kEditorFileLimit) {
    return make_error("Файл слишком большой (> 2 МБ) для встроенного редактора.");
  }
  return to_valid_utf8(bytes);
}

Status write_project_file(const std::string& path, std::string_view content) {
  if (has_nul(path)) return make_error("Ошибка записи файла: " + system_text(EINVAL));
  fs::path target(path);
  fs::path parent = target.parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return make_error("Не удалось создать папку для файла: " + ec.message());
  }
  auto resolved = resolve_links(target);
  if (!resolved.ok()) return make_error("Ошибка записи файла: " + resolved.error().message);
  if (int error = replace_file(*resolved, content); error != 0) {
    return make_error("Ошибка записи файла: " + system_text(error));
  }
  return success();
}

bool read_small_file(const std::string& path, std::uintmax_t limit, std::string& bytes) {
  if (has_nul(path)) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return false;
  bytes.clear();
  return read_all(file.get(), bytes, limit) == 0 && bytes.size() <= limit;
}

}  // namespace zv
