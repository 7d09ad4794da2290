#include "core/workspace/terminal_runs.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/app/utf8.h"
#include "core/workspace/terminal.h"
#include "core/workspace/text.h"
#include "platform/linux/process/child_process.h"

namespace zv {

using Clock = std::chrono::steady_clock;

// What has been asked of a run from outside; a later, firmer request wins.
enum class StopRequest { none, cancel, end };

struct TerminalRuns::Run {
  std::string id;
  std::string command;
  std::string root;
  std::int64_t started_at_ms = 0;
  Clock::time_point started;
  pid_t pid = 0;
  Descriptor out;
  Descriptor err;
  // Readable when the leader has ended (pidfd); may be missing on old kernels.
  Descriptor leader_watch;
  // Wakes the driving thread when a stop is asked for.
  Descriptor wake;
  // Null for a run that tells no events.
  EventSink* events = nullptr;

  // Guarded by TerminalRuns::mutex_.
  std::vector<TerminalChunk> output;
  std::uint64_t seq = 0;
  StopRequest stop = StopRequest::none;
};

namespace {

bool mentions_utf8(const char* value) {
  if (value == nullptr) return false;
  std::string lower(value);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The locale that decides how the command's programs encode their text.
const char* effective_ctype_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

ChildCommand bash_child(const std::string& root, const std::string& command) {
  ChildCommand child;
  child.program = "bash";
  child.arguments = {"--noprofile", "--norc", "-c", command};
  std::error_code ec;
  if (!is_blank(root) && root.find('\0') == std::string::npos &&
      std::filesystem::is_directory(root, ec)) {
    child.working_directory = root;
  }
  // Programs print UTF-8 only under a UTF-8 locale; keep the user's when it is one.
  if (!mentions_utf8(effective_ctype_locale())) child.environment = {{"LC_ALL", "C.UTF-8"}};
  return child;
}

const char* stream_name(TerminalStream stream) {
  return stream == TerminalStream::out ? "stdout" : "stderr";
}

std::int64_t epoch_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string error_text(int error) {
  return std::system_category().message(error);
}

// A descriptor that becomes readable when the process ends (a pidfd), or -1
// where the kernel has none; the caller then looks now and then. Called
// through syscall: this C library's header declares it without C linkage.
int watch_leader(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// Whether any process of the group is left.
bool group_alive(pid_t group) {
  return ::kill(-group, 0) == 0 || errno == EPERM;
}

// One output stream of a run as its thread reads it.
struct StreamState {
  Descriptor* pipe = nullptr;
  TerminalStream stream = TerminalStream::out;
  std::uint64_t total = 0;
  std::size_t kept = 0;
  // The start of a character whose remaining bytes have not arrived yet.
  std::string carry;
  bool ends_line = true;
};

// The signals of a stop still to be sent, soonest first.
struct Escalation {
  std::deque<std::pair<Clock::time_point, int>> signals;
  // After the last signal, pipes still held open (by something that left the
  // group) no longer keep the run going.
  std::optional<Clock::time_point> give_up_at;
};

Escalation escalation_for(StopRequest request, Clock::time_point now) {
  Escalation plan;
  if (request == StopRequest::cancel) {
    plan.signals = {{now, SIGINT},
                    {now + TerminalRuns::kInterruptGrace, SIGTERM},
                    {now + TerminalRuns::kInterruptGrace + TerminalRuns::kTerminateGrace, SIGKILL}};
  } else {
    plan.signals = {{now, SIGTERM}, {now + TerminalRuns::kTerminateGrace, SIGKILL}};
  }
  plan.give_up_at = plan.signals.back().first + std::chrono::milliseconds(200);
  return plan;
}

int poll_timeout(Clock::time_point now, std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  if (*deadline <= now) return 0;
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
  return static_cast<int>(wait.count());
}

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

TerminalRuns::~TerminalRuns() {
  end_all();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return runs_.empty() && ending_ == 0; });
}

Result<std::shared_ptr<TerminalRuns::Run>> TerminalRuns::launch(const std::string& root,
                                                                const std::string& command,
                                                                EventSink* events) {
  auto run = std::make_shared<Run>();
  run->wake.adopt(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (run->wake.get() < 0) return make_error("Не удалось запустить bash: " + error_text(errno));
  run->command = command;
  run->root = root;
  run->events = events;

  std::lock_guard lock(mutex_);
  // Starting under the lock keeps end_all from missing a run started at the
  // same moment.
  if (closing_) return make_error("Не удалось запустить bash: студия завершает работу");
  run->started = Clock::now();
  run->started_at_ms = epoch_ms();
  auto started = start_child(bash_child(root, command));
  if (!started.ok()) return make_error("Не удалось запустить bash: " + started.error().message);
  run->pid = started->pid;
  run->out = std::move(started->out);
  run->err = std::move(started->err);
  run->leader_watch.adopt(watch_leader(run->pid));
  run->id = "run-" + std::to_string(run->started_at_ms) + "-" + std::to_string(next_id_++);
  runs_.emplace(run->id, run);
  return run;
}

Result<std::string> TerminalRuns::start(const std::string& root, const std::string& command,
                                        EventSink& events) {
  ZV_TRY(std::shared_ptr<Run> run, launch(root, command, &events));
  std::thread([this, run] { drive(run); }).detach();
  return run->id;
}

Result<TerminalOutcome> TerminalRuns::run(const std::string& root, const std::string& command) {
  ZV_TRY(std::shared_ptr<Run> run, launch(root, command, nullptr));
  return drive(run);
}

bool TerminalRuns::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto found = runs_.find(id);
  if (found == runs_.end() || found->second->events == nullptr) return false;
  Run& run = *found->second;
  if (run.stop == StopRequest::none) run.stop = StopRequest::cancel;
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(run.wake.get(), &one, sizeof one);
  return true;
}

Json TerminalRuns::list() const {
  std::lock_guard lock(mutex_);
  std::vector<const Run*> going;
  for (const auto& [id, run] : runs_) {
    if (run->events != nullptr) going.push_back(run.get());
  }
  std::sort(going.begin(), going.end(),
            [](const Run* a, const Run* b) { return a->started < b->started; });
  Json result = Json::array();
  for (const Run* run : going) {
    Json output = Json::array();
    for (const auto& chunk : run->output) {
      output.push_back({{"stream", stream_name(chunk.stream)}, {"text", chunk.text}});
    }
    result.push_back({{"id", run->id},
                      {"command", run->command},
                      {"root", run->root},
                      {"started_at", run->started_at_ms},
                      {"seq", run->seq},
                      {"output", std::move(output)}});
  }
  return result;
}

void TerminalRuns::end_all() {
  auto deadline = Clock::now() + kEndAllBound;
  std::unique_lock lock(mutex_);
  closing_ = true;
  for (auto& [id, run] : runs_) {
    run->stop = StopRequest::end;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(run->wake.get(), &one, sizeof one);
  }
  idle_.wait_until(lock, deadline, [this] { return runs_.empty() && ending_ == 0; });
  lock.unlock();
  std::lock_guard telling(tell_mutex_);
  telling_ = false;
}

void TerminalRuns::tell(Run& run, std::string_view event, const Json& payload) {
  if (run.events == nullptr) return;
  std::lock_guard lock(tell_mutex_);
  if (telling_) run.events->emit(event, payload);
}

void TerminalRuns::record(Run& run, TerminalStream stream, std::string text) {
  if (text.empty()) return;
  std::uint64_t seq = 0;
  {
    std::lock_guard lock(mutex_);
    if (!run.output.empty() && run.output.back().stream == stream) {
      run.output.back().text += text;
    } else {
      run.output.push_back({stream, text});
    }
    seq = ++run.seq;
  }
  tell(run, "terminal-output",
       {{"id", run.id}, {"stream", stream_name(stream)}, {"text", std::move(text)}, {"seq", seq}});
}

TerminalOutcome TerminalRuns::drive(const std::shared_ptr<Run>& run) {
  std::array<StreamState, 2> streams{};
  streams[0].pipe = &run->out;
  streams[1].pipe = &run->err;
  streams[1].stream = TerminalStream::err;
  // Bytes read but not yet told; only one stream's at a time, so that the
  // order in which output arrived is the order in which it is told.
  StreamState* pending_stream = nullptr;
  std::string pending;
  Clock::time_point pending_since;

  auto flush = [&] {
    if (pending_stream == nullptr) return;
    StreamState& state = *pending_stream;
    std::string bytes = std::move(state.carry) + std::move(pending);
    pending.clear();
    pending_stream = nullptr;
    std::size_t whole = complete_utf8_prefix(bytes);
    state.carry = bytes.substr(whole);
    bytes.resize(whole);
    std::string text = to_valid_utf8(bytes);
    if (!text.empty()) state.ends_line = text.back() == '\n';
    record(*run, state.stream, std::move(text));
  };

  auto take = [&](StreamState& state, const char* data, std::size_t size) {
    state.total += size;
    std::size_t room = state.kept < kTerminalStreamCap ? kTerminalStreamCap - state.kept : 0;
    std::size_t kept = std::min(size, room);
    if (kept == 0) return;
    state.kept += kept;
    if (pending_stream != &state) {
      flush();
      pending_stream = &state;
      pending_since = Clock::now();
    }
    pending.append(data, kept);
    if (pending.size() >= kChunkBytes) flush();
  };

  bool leader_ended = false;
  int exit_code = -1;
  StopRequest applied = StopRequest::none;
  Escalation escalation;
  std::array<char, 65536> buffer{};

  for (;;) {
    bool pipes_open = run->out.get() >= 0 || run->err.get() >= 0;
    auto now = Clock::now();
    if (!pipes_open && leader_ended) {
      // A stopped run also waits for the rest of its group, unless it gave up.
      bool given_up = escalation.give_up_at && now >= *escalation.give_up_at;
      if (applied == StopRequest::none || given_up || !group_alive(run->pid)) break;
    }

    std::optional<Clock::time_point> deadline;
    if (pending_stream != nullptr) deadline = pending_since + kFlushDelay;
    if (!escalation.signals.empty())
      deadline = earliest(deadline, escalation.signals.front().first);
    deadline = earliest(deadline, escalation.give_up_at);
    // Without a way to watch the leader, and while waiting for a stopped group
    // to empty, look again now and then.
    if ((!leader_ended && run->leader_watch.get() < 0) || (!pipes_open && leader_ended)) {
      deadline = earliest(deadline, now + std::chrono::milliseconds(50));
    }

    std::array<pollfd, 4> polled{};
    polled[0] = {run->out.get(), POLLIN, 0};
    polled[1] = {run->err.get(), POLLIN, 0};
    polled[2] = {leader_ended ? -1 : run->leader_watch.get(), POLLIN, 0};
    polled[3] = {run->wake.get(), POLLIN, 0};
    if (::poll(polled.data(), polled.size(), poll_timeout(now, deadline)) < 0 && errno != EINTR) {
      break;  // Cannot happen with valid descriptors; never spin on it.
    }

    if (polled[3].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto got = ::read(run->wake.get(), &count, sizeof count);
    }
    StopRequest asked = StopRequest::none;
    {
      std::lock_guard lock(mutex_);
      asked = run->stop;
    }
    if (asked > applied) {
      applied = asked;
      escalation = escalation_for(asked, Clock::now());
    }

    for (std::size_t i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      ssize_t got = ::read(polled[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        take(streams[i], buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (pending_stream == &streams[i]) flush();
        streams[i].pipe->reset();
      }
    }

    if (!leader_ended && (run->leader_watch.get() < 0 || polled[2].revents != 0)) {
      int status = 0;
      pid_t reaped = ::waitpid(run->pid, &status, WNOHANG);
      if (reaped == run->pid) {
        leader_ended = true;
        exit_code = exit_code_of(status);
      } else if (reaped < 0 && errno == ECHILD) {
        leader_ended = true;  // Reaped elsewhere; no status to tell.
      }
    }

    now = Clock::now();
    while (!escalation.signals.empty() && escalation.signals.front().first <= now) {
      ::kill(-run->pid, escalation.signals.front().second);
      escalation.signals.pop_front();
    }
    if (escalation.give_up_at && now >= *escalation.give_up_at && leader_ended) {
      run->out.reset();
      run->err.reset();
    }
    if (pending_stream != nullptr && now >= pending_since + kFlushDelay) flush();
  }

  // What is left: the start of a character that never came whole (shown as
  // a replacement, or dropped before the notice of a cut stream).
  flush();
  TerminalOutcome outcome;
  for (StreamState& state : streams) {
    std::string rest;
    if (state.total > state.kept) {
      outcome.cut = true;
      if (!state.ends_line) rest += "\n";
      rest += terminal_cut_notice(state.kept, state.total);
    } else {
      rest = to_valid_utf8(state.carry);
    }
    record(*run, state.stream, std::move(rest));
  }
  outcome.exit_code = exit_code;
  outcome.cancelled = applied != StopRequest::none;
  outcome.duration_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - run->started).count();

  std::uint64_t seq = 0;
  {
    std::lock_guard lock(mutex_);
    seq = ++run->seq;
    if (run->events == nullptr) {
      for (auto& chunk : run->output) {
        (chunk.stream == TerminalStream::out ? outcome.out : outcome.err) += chunk.text;
      }
    }
    // Out of the listing before its end is told: a page that lists the runs
    // after hearing the end must not find the run still going.
    runs_.erase(run->id);
    ++ending_;
  }
  tell(*run, "terminal-exit",
       {{"id", run->id},
        {"exit_code", outcome.exit_code},
        {"cut", outcome.cut},
        {"cancelled", outcome.cancelled},
        {"duration_ms", outcome.duration_ms},
        {"seq", seq}});
  {
    // Notified under the lock: a waiting destructor cannot free the
    // registry while this thread still touches it.
    std::lock_guard lock(mutex_);
    --ending_;
    idle_.notify_all();
  }
  return outcome;
}

TerminalRuns& process_terminal_runs() {
  // Never destroyed: run threads may still use it while the process exits.
  static auto* runs = new TerminalRuns();
  return *runs;
}

void end_all_terminal_runs() {
  process_terminal_runs().end_all();
}

}  // namespace zv
