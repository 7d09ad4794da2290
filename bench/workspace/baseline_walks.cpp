/*
 * Reads folders straight through readdir and runs child programs through posix_spawn, to give
 * benchmarks a low cost to compare with. The tree walk collects and sorts one folder at a time,
 * while the count walk takes entries in whatever order they arrive. Both pass one running total by
 * reference through the recursion, so their limits hold for the whole walk and not per folder.
 * Running a program joins its two output streams in one pipe and drains it before collecting the
 * exit status.
 */
#include "bench/workspace/baseline_walks.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/workspace/ignored_names.h"

extern char** environ;

namespace zv::bench {
namespace {

struct Listed {
  std::string name;
  std::string key;
  bool is_dir;
};

std::string lower(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return key;
}

// A folder takes its place in the total before its contents do, so the limit cuts in depth-first
// order: with one folder holding 1000 files, then a second alike, the second keeps 999.
void list_into(const std::string& folder, const std::string& rel, int level, std::size_t& added,
               std::vector<PlainNode>& out) {
  if (level > 8 || added >= 2001) return;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<Listed> folders;
  std::vector<Listed> files;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (is_ignored_name(name)) continue;
    // A symbolic link has type DT_LNK, so a link to a folder is listed as a file and never
    // entered, which rules out link cycles.
    Listed item{name, lower(name), entry->d_type == DT_DIR};
    (item.is_dir ? folders : files).push_back(std::move(item));
  }
  ::closedir(dir);
  auto by_key = [](const Listed& a, const Listed& b) { return a.key < b.key; };
  std::stable_sort(folders.begin(), folders.end(), by_key);
  std::stable_sort(files.begin(), files.end(), by_key);
  for (const Listed& item : folders) {
    if (added >= 2001) break;
    ++added;
    PlainNode node{item.name, folder + "/" + item.name, rel + item.name, true, 0, {}};
    list_into(node.path, node.rel_path + "/", level + 1, added, node.children);
    out.push_back(std::move(node));
  }
  for (const Listed& item : files) {
    if (added >= 2001) break;
    ++added;
    PlainNode node{item.name, folder + "/" + item.name, rel + item.name, false, 0, {}};
    struct stat info {};
    if (::stat(node.path.c_str(), &info) == 0)
      node.size = static_cast<std::uintmax_t>(info.st_size);
    out.push_back(std::move(node));
  }
}

// Returns false once the 5000th file is counted, which ends the loops at every level above; a
// folder that cannot be opened returns true so its siblings are still counted.
bool count_into(const std::string& folder, int depth, std::size_t& count) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return true;
  bool going = true;
  while (going) {
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (is_ignored_name(name)) continue;
    if (entry->d_type == DT_DIR) {
      if (depth < 6) going = count_into(folder + "/" + name, depth + 1, count);
    } else if (entry->d_type != DT_LNK) {
      going = ++count < 5000;
    }
  }
  ::closedir(dir);
  return going;
}

}  // namespace

std::vector<PlainNode> plain_tree(const std::string& root) {
  std::vector<PlainNode> nodes;
  std::size_t added = 0;
  list_into(root, "", 1, added, nodes);
  return nodes;
}

std::size_t plain_file_count(const std::string& root) {
  std::size_t count = 0;
  count_into(root, 1, count);
  return count;
}

int plain_run(const std::vector<std::string>& argv, const std::string& folder) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buffer[65536];
  // Draining the pipe keeps a talkative child from blocking on a full one; the read can reach its
  // end only because the parent's own write end is already closed.
  while (error == 0 && ::read(fds[0], buffer, sizeof buffer) > 0) {
  }
  ::close(fds[0]);
  if (error != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WEXITSTATUS(status);
}

}  // namespace zv::bench
