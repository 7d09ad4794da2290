#include "platform/linux/installer/running_program.h"

#include <system_error>

namespace zv::platform {

std::optional<std::filesystem::path> running_program_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

}  // namespace zv::platform
