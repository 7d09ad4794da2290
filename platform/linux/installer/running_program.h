#pragma once

#include <filesystem>
#include <optional>

namespace zv::platform {

// The path of the running program's file; nullopt when it cannot be read.
std::optional<std::filesystem::path> running_program_path();

}  // namespace zv::platform
