#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app/command_table.h"
#include "core/app/environment.h"
#include "core/app/json.h"

namespace zv {

// Where the system information comes from. The host name is asked of the
// system when neither variable names it (on Linux HOSTNAME is usually a shell
// variable that is not exported).
struct SystemInfoSources {
  EnvironmentLookup env;
  std::function<std::optional<std::string>()> system_host_name;
  // Whether the machine has a GPU to draw with; unset counts as one.
  std::function<bool()> has_gpu;
};

SystemInfoSources process_system_info_sources();

// Whether this machine has a GPU a compositor can draw with (a DRI render node).
bool machine_has_gpu();

// The system information the interface reads once at start-up: os, arch,
// username, hostname, home_dir, locale, gpu, in that order. Never fails.
// Without a GPU the interface leaves out effects that a software compositor
// draws again on every frame (a blurred backdrop costs a quarter to half a
// second per frame there).
Json get_system_info(const SystemInfoSources& sources);

void register_system_commands(CommandTable& table, SystemInfoSources sources);

}  // namespace zv
