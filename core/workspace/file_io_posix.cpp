// Whole-file reads and durable replacing writes on POSIX file descriptors:
// the standard streams cannot flush a file or its folder to disk, nor report
// the system's own error text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <system_error>

#include "core/app/utf8.h"
#include "core/workspace/file_io.h"
#include "core/workspace/file_io_confine.h"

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

std::string temporary_name(const std::string& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 10; ++i) suffix.push_back(kDigits[random() % 36]);
  // Short enough for any file system's name limit whatever the target's name.
  // Appended to a fresh string: `"." + target.substr(...)` inserts at the front
  // of a temporary, where GCC 12 at -O3 reports a -Wrestrict overlap that
  // cannot happen (GCC bug 105329) and stops Release builds.
  std::string name = ".";
  name.append(target, 0, 100).append(".zv-").append(suffix).append(".tmp");
  return name;
}

// Writes `content` to a new temporary file in the open folder and renames it
// over `name` there, then flushes the folder so the rename survives a power
// cut. Nothing on the way follows a link: a link at `name` itself is replaced,
// never written through. Returns the system's error code, 0 on success.
int replace_file_at(int folder, const std::string& name, std::string_view content) {
  struct stat old_stat {};
  bool had_target = ::fstatat(folder, name.c_str(), &old_stat, AT_SYMLINK_NOFOLLOW) == 0;
  if (had_target && S_ISDIR(old_stat.st_mode)) return EISDIR;
  if (had_target && !S_ISREG(old_stat.st_mode)) had_target = false;

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = temporary_name(name);
    // 0666 so that a new file gets the usual permissions under the umask.
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  FileDescriptor file(fd);
  auto fail = [&](int error) {
    ::unlinkat(folder, temporary.c_str(), 0);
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
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return fail(errno);
  ::fsync(folder);
  return 0;
}

std::function<void()>& after_check_hook() {
  static std::function<void()> hook;
  return hook;
}

void run_after_check_hook() {
  if (after_check_hook()) after_check_hook()();
}

std::string outside_text(const std::string& path) {
  return "Путь вне папки проекта: " + path;
}

// Where a read stopped, so that each caller can phrase it its own way.
enum class ReadStage { done, outside, metadata, too_large, reading };

struct RawRead {
  ReadStage stage = ReadStage::done;
  int error = 0;
  bool regular = true;
  std::string bytes;
};

// Reads an open file after its metadata: refuses by size first, then reads
// at most one byte past the limit (a file that grows, or a device without end).
RawRead read_open_file(int fd, const struct stat& info) {
  RawRead result;
  result.regular = S_ISREG(info.st_mode);
  if (static_cast<std::uintmax_t>(info.st_size) > kEditorFileLimit) {
    result.stage = ReadStage::too_large;
    return result;
  }
  result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  if (int error = read_all(fd, result.bytes, kEditorFileLimit + 1); error != 0) {
    result.stage = ReadStage::reading;
    result.error = error;
  } else if (result.bytes.size() > kEditorFileLimit) {
    result.stage = ReadStage::too_large;
  }
  return result;
}

RawRead fail_read(ReadStage stage, int error) {
  RawRead result;
  result.stage = stage;
  result.error = error;
  return result;
}

RawRead read_unconfined(const std::string& path) {
  if (has_nul(path)) return fail_read(ReadStage::metadata, EINVAL);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail_read(ReadStage::metadata, errno);
  if (static_cast<std::uintmax_t>(info.st_size) > kEditorFileLimit) {
    return fail_read(ReadStage::too_large, 0);
  }
  // Non-blocking, so a named pipe without a writer cannot hold the call.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail_read(ReadStage::reading, errno);
  FileDescriptor file(fd);
  return read_open_file(file.get(), info);
}

RawRead read_confined(const std::string& path, const std::string& root) {
  file_io::ConfinedTarget target;
  int located = file_io::locate_in_project(path, root, target);
  if (located == file_io::kOutside) return fail_read(ReadStage::outside, 0);
  if (located != 0) return fail_read(ReadStage::metadata, located);
  run_after_check_hook();
  bool made_folder_failed = false;
  int parent = file_io::open_parent_no_follow(target, false, made_folder_failed);
  if (parent < 0) return fail_read(ReadStage::metadata, -parent);
  FileDescriptor folder(parent);
  const std::string& name = target.names.back();
  struct stat info {};
  if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return fail_read(ReadStage::metadata, errno);
  }
  int fd = ::openat(folder.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return fail_read(ReadStage::reading, errno);
  FileDescriptor file(fd);
  if (::fstat(file.get(), &info) != 0) return fail_read(ReadStage::reading, errno);
  return read_open_file(file.get(), info);
}

RawRead read_raw(const std::string& path, const std::optional<std::string>& root) {
  return root ? read_confined(path, *root) : read_unconfined(path);
}

std::optional<Error> read_failure(const RawRead& read, const std::string& path) {
  switch (read.stage) {
    case ReadStage::done:
      return std::nullopt;
    case ReadStage::outside:
      return make_error(outside_text(path));
    case ReadStage::metadata:
      return make_error("Не удалось открыть файл: " + system_text(read.error));
    case ReadStage::too_large:
      return make_error("Файл слишком большой (> 2 МБ) для встроенного редактора.");
    case ReadStage::reading:
      return make_error("Ошибка чтения файла: " + system_text(read.error));
  }
  return std::nullopt;
}

Status write_unconfined(const std::string& path, std::string_view content) {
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
  fs::path folder = resolved->parent_path();
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return make_error("Ошибка записи файла: " + system_text(errno));
  FileDescriptor folder_fd(fd);
  if (int error = replace_file_at(folder_fd.get(), resolved->filename().native(), content);
      error != 0) {
    return make_error("Ошибка записи файла: " + system_text(error));
  }
  return success();
}

Status write_confined(const std::string& path, std::string_view content, const std::string& root) {
  file_io::ConfinedTarget target;
  int located = file_io::locate_in_project(path, root, target);
  if (located == file_io::kOutside) return make_error(outside_text(path));
  if (located != 0) return make_error("Ошибка записи файла: " + system_text(located));
  run_after_check_hook();
  bool made_folder_failed = false;
  int parent = file_io::open_parent_no_follow(target, true, made_folder_failed);
  if (parent < 0) {
    return make_error(
        (made_folder_failed ? "Не удалось создать папку для файла: " : "Ошибка записи файла: ") +
        system_text(-parent));
  }
  FileDescriptor folder(parent);
  if (int error = replace_file_at(folder.get(), target.names.back(), content); error != 0) {
    return make_error("Ошибка записи файла: " + system_text(error));
  }
  return success();
}

}  // namespace

Result<std::string> read_project_file(const std::string& path,
                                      const std::optional<std::string>& root) {
  RawRead read = read_raw(path, root);
  if (auto failure = read_failure(read, path)) return std::move(*failure);
  return to_valid_utf8(read.bytes);
}

Result<ProjectText> read_project_text(const std::string& path,
                                      const std::optional<std::string>& root) {
  RawRead read = read_raw(path, root);
  ProjectText text;
  // A missing file, or a missing folder above it, is a file still to be made.
  if (read.stage == ReadStage::metadata && read.error == ENOENT) return text;
  if (auto failure = read_failure(read, path)) return std::move(*failure);
  // A pipe or a device is no text the agent could replace.
  if (!read.regular) return make_error("Ошибка чтения файла: " + system_text(EINVAL));
  text.exists = true;
  text.size = read.bytes.size();
  text.lossy = read.bytes.find('\0') != std::string::npos || !is_valid_utf8(read.bytes);
  text.content = text.lossy ? to_valid_utf8(read.bytes) : std::move(read.bytes);
  return text;
}

Status write_project_file(const std::string& path, std::string_view content,
                          const std::optional<std::string>& root) {
  return root ? write_confined(path, content, *root) : write_unconfined(path, content);
}

Status delete_project_file(const std::string& path, const std::string& root) {
  file_io::ConfinedTarget target;
  int located = file_io::locate_in_project(path, root, target);
  if (located == file_io::kOutside) return make_error(outside_text(path));
  if (located != 0) return make_error("Ошибка удаления файла: " + system_text(located));
  run_after_check_hook();
  bool made_folder_failed = false;
  int parent = file_io::open_parent_no_follow(target, false, made_folder_failed);
  if (parent < 0) return make_error("Ошибка удаления файла: " + system_text(-parent));
  FileDescriptor folder(parent);
  const std::string& name = target.names.back();
  struct stat info {};
  if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return make_error("Ошибка удаления файла: " + system_text(errno));
  }
  if (S_ISDIR(info.st_mode)) return make_error("Ошибка удаления файла: " + system_text(EISDIR));
  if (::unlinkat(folder.get(), name.c_str(), 0) != 0) {
    return make_error("Ошибка удаления файла: " + system_text(errno));
  }
  ::fsync(folder.get());
  return success();
}

void file_io_testing::set_after_check_hook(std::function<void()> hook) {
  after_check_hook() = std::move(hook);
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
