#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zv {

// Reads one environment variable; nullopt when it is not set. Start-up rules
// take this instead of calling getenv so they are tested from tables.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
EnvironmentLookup process_environment();

}  // namespace zv
