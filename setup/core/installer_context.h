#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app/json.h"
#include "setup/core/installer_host.h"

namespace zv::setup {

enum class InstallerMode { install, uninstall };

// Uninstall when any argument is "--uninstall" or "/uninstall", in any ASCII case.
InstallerMode mode_from_arguments(const std::vector<std::string>& arguments);

// The folder of an earlier installation, from the uninstall entry's
// InstallLocation (trimmed of blanks and quotes); nullopt when there is none or
// it cannot be read.
std::optional<std::string> earlier_install_folder(UserRegistry& registry);

// The folder the wizard proposes (install) or removes (uninstall).
std::filesystem::path default_install_folder(InstallerMode mode,
                                             const std::optional<std::string>& earlier,
                                             const std::optional<std::filesystem::path>& program,
                                             const EnvironmentLookup& env);

// The bytes an install writes: the studio program and the copy of the running
// installer that becomes the uninstaller (0 for it when its size is unknown).
std::uint64_t required_install_bytes(const Payload& payload,
                                     const std::optional<std::filesystem::path>& program);

// The InstallerContext object, its members in their fixed order, then
// "platform" ("linux" or "windows") and "required_bytes". Never fails.
Json installer_context(InstallerHost& host);

}  // namespace zv::setup
