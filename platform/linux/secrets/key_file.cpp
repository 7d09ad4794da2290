// The per-user key file: the fallback home of the secret-protection key when
// no Secret Service answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/app/data_folder.h"
#include "core/app/log.h"
#include "platform/linux/secrets/secret_keys.h"

namespace zv::platform {
namespace {

// Holds one descriptor for a scope, so the early returns below close it too. A negative value from
// a failed open is kept for the caller to test and never closed. Copying is deleted because two
// owners would close the same number twice, the second time perhaps after another open had reused
// it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Creates every missing folder with mode 0700 and makes sure the last one has it.
bool ensure_private_folder(const std::filesystem::path& folder) {
  // The path grows by one part per round: for /home/u/.config the calls are mkdir on /, /home,
  // /home/u and /home/u/.config. Folders already there report EEXIST, which counts as progress;
  // other errors stop the walk.
  std::filesystem::path current;
  for (const auto& part : folder) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // EEXIST does not say what exists. lstat does not follow a link in the last part, so a symbolic
  // link or a plain file in the folder's place is refused here.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // mkdir leaves an existing folder's mode alone, so a folder made earlier with wider access is
  // narrowed here.
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// A missing file, one that cannot be opened, something other than a regular file and a file
// shorter than the key all give nullopt. Bytes beyond the key's size are not read.
std::optional<SecretKey> read_key(const std::filesystem::path& file) {
  // O_NOFOLLOW makes the open fail when the file name itself is a symbolic link; O_CLOEXEC keeps
  // the descriptor out of programs started later.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  // Type and mode are asked of the open descriptor, not the path, so they belong to the file being
  // read even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if ((info.st_mode & 0777) != 0600) (void)::fchmod(fd.get(), 0600);
  SecretKey key{};
  std::size_t done = 0;
  while (done < key.size()) {
    ssize_t n = ::read(fd.get(), key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the end of the file came before the key was full; returning here avoids a key
    // with zeros for its tail.
    if (n <= 0) return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return key;
}

bool write_all(int fd, const SecretKey& key) {
  std::size_t done = 0;
  while (done < key.size()) {
    ssize_t n = ::write(fd, key.data() + done, key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // The caller links the file into place only after this succeeds, so the final name is not given
  // to contents that failed to reach storage.
  return ::fsync(fd) == 0;
}

}  // namespace

std::optional<std::filesystem::path> secret_key_folder(const EnvironmentLookup& env) {
  if (auto config = env("XDG_CONFIG_HOME");
      is_usable_env_value(config) && std::filesystem::path(*config).is_absolute()) {
    return std::filesystem::path(*config) / kDataFolderName;
  }
  if (auto home = env("HOME"); is_usable_env_value(home)) {
    return std::filesystem::path(*home) / ".config" / kDataFolderName;
  }
  return std::nullopt;
}

std::optional<SecretKey> load_existing_key_file(const std::filesystem::path& folder) {
  return read_key(folder / kKeyFileName);
}

std::optional<SecretKey> load_or_create_key_file(const std::filesystem::path& folder) {
  const auto file = folder / kKeyFileName;
  if (auto key = read_key(file)) return key;
  if (!ensure_private_folder(folder)) return std::nullopt;
  auto key = random_secret_key();
  if (!key) return std::nullopt;
  // Written whole under a temporary name, then linked into place: a second
  // process starting at the same moment either wins the link or reads the
  // winner's complete key, never a half-written one.
  std::string temp = (folder / (std::string(kKeyFileName) + ".XXXXXX")).string();
  // mkostemp writes the chosen name back into temp, which the link and unlink below rely on. The
  // temporary file sits in the key's own folder because a hard link cannot cross file systems.
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  bool written = ::fchmod(fd.get(), 0600) == 0 && write_all(fd.get(), *key);
  // link fails when the name is taken, where rename would replace the file and with it a key
  // another process may already be using.
  bool linked = written && ::link(temp.c_str(), file.c_str()) == 0;
  ::unlink(temp.c_str());
  if (linked) return key;
  // After a lost race this returns the winner's key and drops ours; after a failed write it gives
  // nullopt unless a key file has appeared.
  return read_key(file);
}

SecretKeyLoader secret_key_loader(EnvironmentLookup env) {
  return [env = std::move(env)]() -> SecretKeys {
    SecretKeys keys;
    auto folder = secret_key_folder(env);
    if (auto service_key = secret_service_key(env)) {
      keys.primary = service_key;
      keys.readable.push_back(*service_key);
      if (folder) {
        // Only an existing file is read here, so a working Secret Service never causes a key file
        // to be created.
        if (auto file_key = load_existing_key_file(*folder)) keys.readable.push_back(*file_key);
      }
      return keys;
    }
    if (!folder) {
      log_warning(
          "no Secret Service and no home folder: secret preferences are stored unprotected");
      return keys;
    }
    if (auto file_key = load_or_create_key_file(*folder)) {
      log_warning(
          "no Secret Service answered: secret preferences are protected with the key file " +
          (*folder / kKeyFileName).string());
      keys.primary = file_key;
      keys.readable.push_back(*file_key);
    } else {
      log_warning(
          "the key file could not be read or created: secret preferences are stored "
          "unprotected");
    }
    return keys;
  };
}

}  // namespace zv::platform
