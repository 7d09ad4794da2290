#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/core/installer_services.h"

namespace zv::platform {

// Starts detached programs with posix_spawn: an argument vector, never a shell
// command line; a session of their own; standard input, output and error on
// /dev/null. A thread of this process reaps each one, so none is left a zombie
// while the installer still runs.
class PosixProcessLauncher final : public setup::ProcessLauncher {
 public:
  Status start_detached(const std::vector<std::string>& argv,
                        const std::optional<std::filesystem::path>& working_folder) override;
};

// Runs a program found through PATH with exactly this environment ("NAME=value"
// entries), waits for it and returns its standard output; an error when it
// cannot start or ends with a status other than 0.
Result<std::string> run_captured(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment);

}  // namespace zv::platform
