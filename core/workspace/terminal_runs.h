#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/json.h"
#include "core/app/result.h"
#include "core/app/services.h"

namespace zv {

// Ends every terminal command still running, for the studio's exit: SIGTERM to
// each command's process group, SIGKILL two seconds later to what remains.
// Returns once every group is reaped, or after about 2.5 s whatever happens;
// later starts are refused. Safe to call from the main thread, and more than once.
void end_all_terminal_runs();

enum class TerminalStream { out, err };

// A piece of a run's output as it arrived, decoded as UTF-8.
struct TerminalChunk {
  TerminalStream stream;
  std::string text;
};

// How a run ended, with the kept text of both streams (a notice closes a
// stream that was cut at its cap).
struct TerminalOutcome {
  std::string out;
  std::string err;
  int exit_code = 0;
  bool cut = false;
  bool cancelled = false;
  std::int64_t duration_ms = 0;
};

// One registry of every terminal command the studio runs. Each command is
// bash in a process group (and session) of its own, so that a stop or the
// studio's exit reaches everything it started. A streamed run is driven by a
// thread of its own and tells its output and end through events:
//   "terminal-output" {id, stream: "stdout"|"stderr", text, seq}
//   "terminal-exit"   {id, exit_code, cut, cancelled, duration_ms, seq}
// `seq` counts the events of a run, so a page that reloads can tell which
// events its listing already holds.
class TerminalRuns {
 public:
  // Output is gathered for up to this long (or this many bytes) before it is
  // told, so a command printing many short lines sends a few events, not one each.
  static constexpr std::chrono::milliseconds kFlushDelay{25};
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  // A stop: SIGINT, SIGTERM after the first grace, SIGKILL after the second.
  static constexpr std::chrono::milliseconds kInterruptGrace{1000};
  static constexpr std::chrono::milliseconds kTerminateGrace{2000};
  // How long end_all waits in all.
  static constexpr std::chrono::milliseconds kEndAllBound{2500};

  TerminalRuns() = default;
  TerminalRuns(const TerminalRuns&) = delete;
  TerminalRuns& operator=(const TerminalRuns&) = delete;
  // Ends what still runs and waits for every run's thread.
  ~TerminalRuns();

  // Starts `command` in `root` (see run_terminal_command for the folder and
  // the shell) and answers at once with the run's id; `events` must outlive
  // the run or end_all. Fails when bash cannot be started.
  Result<std::string> start(const std::string& root, const std::string& command, EventSink& events);
  // Runs `command` on the calling thread to its end, telling no events.
  Result<TerminalOutcome> run(const std::string& root, const std::string& command);
  // Asks a streamed run to stop; false when no run with this id is going
  // (it may just have ended).
  bool cancel(const std::string& id);
  // The streamed runs still going, oldest first:
  // [{id, command, root, started_at, seq, output: [{stream, text}]}].
  Json list() const;
  // See end_all_terminal_runs.
  void end_all();

  struct Run;

 private:
  Result<std::shared_ptr<Run>> launch(const std::string& root, const std::string& command,
                                      EventSink* events);
  // Reads the run's output to its end, carries out stops, reaps it, tells
  // its end and takes it out of the registry.
  TerminalOutcome drive(const std::shared_ptr<Run>& run);
  void record(Run& run, TerminalStream stream, std::string text);
  void tell(Run& run, std::string_view event, const Json& payload);

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<std::string, std::shared_ptr<Run>> runs_;
  // Runs already out of the listing whose end is still being told.
  std::size_t ending_ = 0;
  std::uint64_t next_id_ = 1;
  bool closing_ = false;
  // Events go out one at a time, and never after end_all has returned: the
  // sinks may be gone by then.
  std::mutex tell_mutex_;
  bool telling_ = true;
};

// The studio's one registry, used by the terminal commands and by
// end_all_terminal_runs. Lives as long as the process.
TerminalRuns& process_terminal_runs();

}  // namespace zv
