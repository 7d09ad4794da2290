#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/app/json.h"
#include "core/app/result.h"
#include "setup/core/installer_host.h"

namespace zv::setup {

struct InstallOptions {
  std::string install_dir;
  bool create_desktop_shortcut = false;
  bool create_start_menu_shortcut = false;
  // Accepted and ignored: the wizard starts the studio itself.
  bool launch_after_install = false;
};

struct InstallResult {
  std::string install_dir;
  std::string exe_path;
  std::uint64_t installed_bytes = 0;

  Json to_json() const;
};

// Installs the studio into the chosen folder: the program from the payload, the
// uninstaller copy, the shortcuts and the uninstall entry, with "install-progress"
// events between the stages. A failed run leaves what it already did; running it
// again repeats every step.
Result<InstallResult> run_install(const InstallOptions& options, InstallerHost& host);

// The extraction's progress: 12 at the start, 72 when the whole payload is written.
int extraction_percent(std::uint64_t written, std::uint64_t payload_bytes);

// The registry's EstimatedSize: whole KiB, at least 1.
std::uint32_t estimated_size_kib(std::uint64_t installed_bytes);

// Writes the uninstall entry's eleven values in their fixed order.
Status write_uninstall_entry(UserRegistry& registry, const std::filesystem::path& folder,
                             std::uint64_t installed_bytes);

}  // namespace zv::setup
