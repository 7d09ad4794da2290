#include "platform/linux/installer/running_program.h"

#include "core/app/install_lock.h"

namespace zv::platform {

std::optional<std::filesystem::path> running_program_path() {
  // Without the kernel's " (deleted)" mark: the copy that runs may have been
  // replaced on disk, and its name is what the install and uninstall compare.
  return current_program_path();
}

}  // namespace zv::platform
