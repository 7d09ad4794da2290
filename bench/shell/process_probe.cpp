/*
 * Runs a program in its own process group, watches its output for a marker, and measures or ends
 * it together with its helpers. A Child carries the group leader's pid and the pipe's read end
 * between the calls; stop_child clears it, so stopping twice does nothing. Memory must be read
 * before stopping, since the tree is rebuilt from the live entries in /proc.
 */
#include "bench/shell/process_probe.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

namespace zv::bench {

Child start_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    // The group id becomes the child's pid, which lets stop_child signal helpers through the
    // negative pid.
    setpgid(0, 0);
    dup2(pipe_fds[1], STDERR_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
    vars.push_back(nullptr);
    execve(args[0], args.data(), vars.data());
    // _exit skips the exit handlers and buffered output inherited from the parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report end of output.
  close(pipe_fds[1]);
  return Child{pid, pipe_fds[0]};
}

bool wait_for_line(Child& child, const std::string& marker, int timeout_ms,
                   std::string* collected) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd fd{child.stderr_fd, POLLIN, 0};
    // Short waits let the deadline be checked even when the child stays silent.
    if (poll(&fd, 1, 50) <= 0) continue;
    ssize_t got = read(child.stderr_fd, buffer, sizeof buffer);
    if (got <= 0) break;
    // Text accumulates because a marker may be split between two reads.
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.find(marker) != std::string::npos) {
      if (collected != nullptr) *collected = text;
      return true;
    }
  }
  if (collected != nullptr) *collected = text;
  return false;
}

void stop_child(Child& child) {
  if (child.pid <= 0) return;
  kill(-child.pid, SIGTERM);
  int status = 0;
  waitpid(child.pid, &status, 0);
  // WebKit's helper processes leave with their parent; make sure of it.
  kill(-child.pid, SIGKILL);
  close(child.stderr_fd);
  child = Child{};
}

namespace {

long read_pss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    // PSS divides shared pages among their users, so adding processes does not count them twice.
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

}  // namespace

long pss_kib_with_descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    std::getline(stat, content);
    // The name may contain spaces or parentheses, so the last one is sought: in "12 (a) b) S 1"
    // the state and parent follow it.
    auto close_paren = content.rfind(')');
    if (close_paren == std::string::npos) continue;
    std::istringstream rest(content.substr(close_paren + 2));
    char state;
    pid_t parent;
    rest >> state >> parent;
    children.emplace(parent, pid);
  }
  closedir(proc);
  long total = 0;
  std::vector<pid_t> pending{root};
  while (!pending.empty()) {
    pid_t pid = pending.back();
    pending.pop_back();
    total += read_pss_kib(pid);
    auto [first, last] = children.equal_range(pid);
    for (auto it = first; it != last; ++it) pending.push_back(it->second);
  }
  return total;
}

}  // namespace zv::bench
