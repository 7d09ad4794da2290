/*
 * Starts programs with posix_spawn in two ways: detached, where the caller learns only whether the
 * start worked, and captured, where the caller waits for the end and gets the output. Both collect
 * descriptor changes and attributes in a SpawnSetup and build their argument arrays with
 * c_strings(). A background thread reaps a detached child, while the calling thread reaps a
 * captured one.
 */
#include "platform/linux/installer/posix_process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace zv::platform {

namespace {

// Takes the code as an argument because posix_spawn returns its error, while pipe2 and waitpid
// leave theirs in errno.
Error system_error_text(int code) {
  return make_error(std::error_code(code, std::generic_category()).message());
}

// The pointers borrow from the given strings, which must stay alive and unchanged until the spawn
// call returns. The closing null marks the end of the array for the system.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Owns the spawn records so every path out of a start releases them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Children start with the default signal handling and an empty mask, whatever
    // this process set up for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // These two settings take effect only when the caller also sets the SETSIGMASK and SETSIGDEF
    // flags, as both functions below do.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The thread holds only the process id, so it can outlast the call that started it. An interrupted
// wait is taken up again.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

Status PosixProcessLauncher::start_detached(
    const std::vector<std::string>& argv,
    const std::optional<std::filesystem::path>& working_folder) {
  if (argv.empty()) return make_error("no program given");
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  if (working_folder) {
    // Only the child changes folder, and it does so before the program is loaded, so a relative
    // argv[0] is resolved from there.
    posix_spawn_file_actions_addchdir_np(&setup.actions, working_folder->c_str());
  }
  // A session of its own: the child outlives this process and gets no terminal.
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> arguments = c_strings(argv);
  pid_t pid = 0;
  // There is no PATH search here: argv[0] must be a path. The child inherits this process's
  // environment.
  int status = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attributes,
                             arguments.data(), environ);
  if (status != 0) return system_error_text(status);
  reap_in_background(pid);
  return success();
}

Result<std::string> run_captured(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment) {
  if (argv.empty()) return make_error("no program given");
  int pipe_fds[2];
  // Close-on-exec keeps both ends out of other children. The copy made by dup2 on descriptor 1
  // lacks that flag, so it stays open in the program.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return system_error_text(errno);
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> arguments = c_strings(argv);
  std::vector<char*> variables = c_strings(environment);
  pid_t pid = 0;
  // The search uses this process's PATH; the given variables only reach the child.
  int status = ::posix_spawnp(&pid, argv[0].c_str(), &setup.actions, &setup.attributes,
                              arguments.data(), variables.data());
  ::close(pipe_fds[1]);
  // The write end is closed here by now, whether or not the start worked; were it still open, the
  // read loop below would never see the end of input.
  if (status != 0) {
    ::close(pipe_fds[0]);
    return system_error_text(status);
  }
  std::string output;
  char buffer[4096];
  // Reading comes before waiting, since a child with more output than the pipe holds would block
  // and never exit.
  for (;;) {
    ssize_t count = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipe_fds[0]);
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return system_error_text(errno);
  }
  // An end by signal counts as failure too, and the output read so far is dropped.
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
    return make_error(argv[0] + " did not succeed");
  }
  return output;
}

}  // namespace zv::platform
