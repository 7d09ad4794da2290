#include "platform/linux/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

extern char** environ;

namespace zv {
namespace {

std::string system_text(int error) {
  return std::system_category().message(error);
}

struct Pipe {
  Descriptor read_end;
  Descriptor write_end;
};

// Close-on-exec from the start, so a child started at the same moment by
// another thread never inherits the other end and keeps it open.
int open_pipe(Pipe& pipe) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  pipe.read_end.adopt(fds[0]);
  pipe.write_end.adopt(fds[1]);
  return 0;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The inherited environment with the command's variables set on top.
std::vector<std::string> build_environment(const ChildCommand& command) {
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [key, value] : command.environment) replaced = replaced || key == name;
    if (!replaced) result.emplace_back(text);
  }
  for (const auto& [key, value] : command.environment) {
    result.push_back(key);
    result.back().append("=").append(value);
  }
  return result;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

void keep(CapturedStream& stream, std::size_t cap, const char* data, std::size_t size) {
  stream.total += size;
  if (stream.bytes.size() >= cap) return;
  stream.bytes.append(data, std::min(size, cap - stream.bytes.size()));
}

// Reads both pipes until the child (and anything it left holding them) closes
// them. Both are drained all the time, so the child never stalls on one while
// the other fills.
void drain(Descriptor& out, Descriptor& err, const ChildCommand& command, ChildOutput& output) {
  std::array<char, 65536> buffer{};
  struct Source {
    Descriptor* pipe;
    CapturedStream* stream;
    std::size_t cap;
  };
  std::array<Source, 2> sources{Source{&out, &output.out, command.stdout_cap},
                                Source{&err, &output.err, command.stderr_cap}};
  while (sources[0].pipe->get() >= 0 || sources[1].pipe->get() >= 0) {
    std::array<pollfd, 2> polled{};
    for (std::size_t i = 0; i < sources.size(); ++i) {
      polled[i].fd = sources[i].pipe->get();  // Negative descriptors are skipped.
      polled[i].events = POLLIN;
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      ssize_t got = ::read(polled[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        keep(*sources[i].stream, sources[i].cap, buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        sources[i].pipe->reset();
      }
    }
  }
}

// A NUL byte would silently cut a text handed to the system short, so that
// the child ran something other than what was asked.
bool has_nul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

bool any_nul(const ChildCommand& command) {
  if (has_nul(command.program) || has_nul(command.working_directory)) return true;
  for (const auto& argument : command.arguments) {
    if (has_nul(argument)) return true;
  }
  for (const auto& [key, value] : command.environment) {
    if (has_nul(key) || has_nul(value) || key.find('=') != std::string::npos) return true;
  }
  return false;
}

}  // namespace

void Descriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int exit_code_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

int wait_for_child(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;  // Someone else reaped it; no status to tell.
  }
  return exit_code_of(status);
}

Result<StartedChild> start_child(const ChildCommand& command) {
  if (any_nul(command)) return make_error(system_text(EINVAL));
  Pipe out;
  Pipe err;
  if (int error = open_pipe(out); error != 0) return make_error(system_text(error));
  if (int error = open_pipe(err); error != 0) return make_error(system_text(error));

  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), out.write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), err.write_end.get(), STDERR_FILENO);
  if (!command.working_directory.empty()) {
    ::posix_spawn_file_actions_addchdir_np(actions.get(), command.working_directory.c_str());
  }

  // The child starts in a session of its own (no controlling terminal, so
  // nothing can prompt on it) with default signal handling and no blocked
  // signals, whatever the studio itself has set up.
  SpawnAttributes attributes;
  sigset_t all_signals;
  sigset_t no_signals;
  sigfillset(&all_signals);
  sigemptyset(&no_signals);
  ::posix_spawnattr_setsigdefault(attributes.get(), &all_signals);
  ::posix_spawnattr_setsigmask(attributes.get(), &no_signals);
  ::posix_spawnattr_setflags(attributes.get(),
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

  std::vector<std::string> argument_texts;
  argument_texts.reserve(command.arguments.size() + 1);
  argument_texts.push_back(command.program);
  for (const auto& argument : command.arguments) argument_texts.push_back(argument);
  std::vector<char*> argv = pointers_to(argument_texts);
  std::vector<std::string> environment_texts;
  std::vector<char*> envp;
  char** environment = environ;
  if (!command.environment.empty()) {
    environment_texts = build_environment(command);
    envp = pointers_to(environment_texts);
    environment = envp.data();
  }

  pid_t pid = 0;
  int error = ::posix_spawnp(&pid, command.program.c_str(), actions.get(), attributes.get(),
                             argv.data(), environment);
  if (error != 0) return make_error(system_text(error));

  // Only the child holds the write ends now, so end of input means it is done.
  StartedChild started;
  started.pid = pid;
  started.out = std::move(out.read_end);
  started.err = std::move(err.read_end);
  return started;
}

Result<ChildOutput> run_child(const ChildCommand& command) {
  ZV_TRY(StartedChild child, start_child(command));
  ChildOutput output;
  drain(child.out, child.err, command, output);
  output.exit_code = wait_for_child(child.pid);
  return output;
}

}  // namespace zv
