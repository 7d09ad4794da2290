// The folder reader on POSIX: readdir's d_type gives each entry's kind, and
// fstatat/openat reach entries relative to the open folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/workspace/directory_reader.h"

namespace zv {
namespace {

// Owns the directory stream; fd_ is borrowed from it, so closedir releases both and fd_ must never
// be closed separately. Copying is barred because two owners would close the same stream twice.
class PosixDirectoryReader final : public DirectoryReader {
 public:
  explicit PosixDirectoryReader(DIR* dir) : dir_(dir), fd_(::dirfd(dir)) {}
  ~PosixDirectoryReader() override { ::closedir(dir_); }
  PosixDirectoryReader(const PosixDirectoryReader&) = delete;
  PosixDirectoryReader& operator=(const PosixDirectoryReader&) = delete;

  // Takes ownership of fd on every path. A negative fd, from a failed open, becomes null, so
  // callers can pass the result of open straight in.
  static std::unique_ptr<DirectoryReader> adopt(int fd) {
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    // A failed fdopendir leaves the descriptor open, so it must be closed here.
    if (dir == nullptr) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixDirectoryReader>(dir);
  }

  std::unique_ptr<DirectoryReader> open_folder(const std::string& name,
                                               LinkPolicy links) const override {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // O_NOFOLLOW makes openat fail when the last part of the name is a link, and that failure
    // comes back as null.
    if (links == LinkPolicy::refuse) flags |= O_NOFOLLOW;
    return adopt(::openat(fd_, name.c_str(), flags));
  }

  bool next(DirectoryEntry& entry) override {
    while (dirent* found = ::readdir(dir_)) {
      const char* name = found->d_name;
      // Skips exactly "." and ".."; names such as ".git" or "..a" pass.
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      entry.name.assign(name);
      unsigned char type = found->d_type;
      if (type == DT_UNKNOWN) {
        // Some file systems do not fill in the type; ask for it, without following links.
        struct stat info {};
        // An entry that cannot be examined, such as one deleted since it was listed, is skipped
        // and the walk goes on.
        if (::fstatat(fd_, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
      }
      // Pipes, sockets and devices also count as files.
      entry.kind = type == DT_DIR   ? EntryKind::folder
                   : type == DT_LNK ? EntryKind::link
                                    : EntryKind::file;
      return true;
    }
    return false;
  }

  std::optional<EntryStatus> status(const std::string& name) const override {
    struct stat info {};
    // Flags of 0 follow links, so a dangling link gives nullopt.
    if (::fstatat(fd_, name.c_str(), &info, 0) != 0) return std::nullopt;
    return EntryStatus{S_ISDIR(info.st_mode), static_cast<std::uintmax_t>(info.st_size)};
  }

 private:
  DIR* dir_;
  int fd_;
};

}  // namespace

std::unique_ptr<DirectoryReader> DirectoryReader::open(const std::string& path) {
  return PosixDirectoryReader::adopt(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace zv
