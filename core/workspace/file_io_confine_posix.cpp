// The real location of a path is found by walking it name by name with lstat,
// so that links are resolved even where the rest of the path does not exist
// yet (a new file, new folders, a link to a file still to be made).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "core/workspace/file_io_confine.h"

namespace zv::file_io {
namespace {

constexpr int kMaxLinks = 40;

std::deque<std::string> names_of(std::string_view path) {
  std::deque<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") names.emplace_back(name);
    start = end + 1;
  }
  return names;
}

bool is_git_name(std::string_view name) {
  if (name.size() != 4) return false;
  static constexpr std::string_view kGit = ".git";
  for (std::size_t i = 0; i < 4; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kGit[i]) return false;
  }
  return true;
}

// The path with every link resolved; names that do not exist are kept as
// written ("..", after them, steps back lexically). 0 or a system error code.
int real_location(const std::string& absolute, std::string& real) {
  std::deque<std::string> pending = names_of(absolute);
  std::string current;  // "" stands for "/"
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == "..") {
      current.resize(current.rfind('/') == std::string::npos ? 0 : current.rfind('/'));
      continue;
    }
    std::string next = current;
    next += '/';
    next += name;
    struct stat info {};
    if (::lstat(next.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      current = std::move(next);
      continue;
    }
    if (!S_ISLNK(info.st_mode)) {
      current = std::move(next);
      continue;
    }
    if (++links > kMaxLinks) return ELOOP;
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<std::size_t>(length));
    std::deque<std::string> target_names = names_of(target);
    pending.insert(pending.begin(), target_names.begin(), target_names.end());
    if (!target.empty() && target.front() == '/') current.clear();
  }
  real = current.empty() ? "/" : current;
  return 0;
}

bool is_inside(const std::string& path, const std::string& folder) {
  if (folder == "/") return path.size() > 1;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

// The repository folder a `.git` file in `folder` points to ("gitdir: …"),
// with links resolved; empty when there is none.
std::string pointed_git_folder(const std::string& folder) {
  std::string file = folder + "/.git";
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return {};
  std::string_view text(buffer, static_cast<std::size_t>(got));
  static constexpr std::string_view kPrefix = "gitdir:";
  if (text.substr(0, kPrefix.size()) != kPrefix) return {};
  text.remove_prefix(kPrefix.size());
  text = text.substr(0, text.find_first_of("\r\n"));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return {};
  std::string pointed = text.front() == '/' ? std::string(text) : folder + "/" + std::string(text);
  std::string real;
  if (real_location(pointed, real) != 0) return {};
  return real;
}

// Whether the target is repository metadata: a `.git` name anywhere below
// the root (any case; case-insensitive file systems treat ".GIT" as ".git"),
// or a place inside the folder that a `.git` file on the way points to.
bool is_repository_metadata(const ConfinedTarget& target, const std::string& real) {
  for (const std::string& name : target.names) {
    if (is_git_name(name)) return true;
  }
  std::string folder = target.root_real;
  for (std::size_t level = 0; level < target.names.size(); ++level) {
    std::string pointed = pointed_git_folder(folder);
    if (!pointed.empty() && (real == pointed || is_inside(real, pointed))) return true;
    folder += (folder == "/" ? "" : "/") + target.names[level];
  }
  return false;
}

}  // namespace

int locate_in_project(const std::string& path, const std::string& root, ConfinedTarget& target) {
  if (path.find('\0') != std::string::npos || root.find('\0') != std::string::npos) return EINVAL;
  char* resolved_root = ::realpath(root.c_str(), nullptr);
  if (resolved_root == nullptr) return errno;
  target.root_real = resolved_root;
  std::free(resolved_root);  // NOLINT(cppcoreguidelines-no-malloc): realpath's own allocation

  // The names as written must not name repository metadata either, whatever
  // the links make of them.
  std::string_view written = path;
  if (!written.empty() && written.front() == '/') {
    std::string_view prefix = root;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.remove_suffix(1);
    written = written.substr(0, prefix.size()) == prefix && written.size() > prefix.size() &&
                      written[prefix.size()] == '/'
                  ? written.substr(prefix.size())
                  : std::string_view{};
  }
  for (const std::string& name : names_of(written)) {
    if (is_git_name(name)) return kOutside;
  }

  std::string absolute =
      !path.empty() && path.front() == '/' ? path : target.root_real + "/" + path;
  std::string real;
  if (int error = real_location(absolute, real); error != 0) return error;
  if (!is_inside(real, target.root_real)) return kOutside;
  std::size_t skip = target.root_real == "/" ? 0 : target.root_real.size();
  target.names.clear();
  for (std::string& name : names_of(std::string_view(real).substr(skip))) {
    target.names.push_back(std::move(name));
  }
  if (target.names.empty() || is_repository_metadata(target, real)) return kOutside;
  return 0;
}

int open_parent_no_follow(const ConfinedTarget& target, bool create, bool& made_folder_failed) {
  made_folder_failed = false;
  int folder = ::open(target.root_real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return -errno;
  for (std::size_t level = 0; level + 1 < target.names.size(); ++level) {
    const char* name = target.names[level].c_str();
    int next = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(folder, name, 0777) != 0 && errno != EEXIST) {
        int error = errno;
        ::close(folder);
        made_folder_failed = true;
        return -error;
      }
      next = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    int error = errno;
    ::close(folder);
    // A link met here was swapped in after the check: O_NOFOLLOW refuses it.
    if (next < 0) return -error;
    folder = next;
  }
  return folder;
}

}  // namespace zv::file_io
