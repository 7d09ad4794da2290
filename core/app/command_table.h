#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/arguments.h"
#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// Where a command runs. Event-thread commands are short (the store, sign-in) and
// run one at a time on the thread that receives calls; worker commands may
// block (walks, files, child processes, dialogs) and run on the worker pool.
enum class RunsOn { event_thread, worker };

// The work of one call, bound to its decoded arguments.
using Job = std::function<Result<Json>()>;

// Decodes a call's arguments into a Job, or refuses the call. Decoding never
// has side effects, so a refused call touches nothing.
using Prepare = std::function<Result<Job>(const Arguments&)>;

struct Command {
  std::string name;
  RunsOn runs_on;
  Prepare prepare;
};

// The one registry of commands the interface may call. Independent of how
// calls arrive (window channel, loopback HTTP, tests).
class CommandTable {
 public:
  // Registers a command; a name registered twice is a programming error.
  void add(std::string name, RunsOn runs_on, Prepare prepare);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace zv
