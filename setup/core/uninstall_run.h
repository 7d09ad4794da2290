#pragma once

#include <string>

#include "core/app/json.h"
#include "core/app/result.h"
#include "setup/core/installer_host.h"

namespace zv::setup {

struct UninstallOptions {
  std::string install_dir;
  bool remove_user_data = false;
};

struct UninstallResult {
  std::string removed_dir;
  bool removed_user_data = false;
  bool scheduled_self_delete = false;

  Json to_json() const;
};

// Removes what the install put in place: the program, the shortcuts, the
// uninstall entry and, on request, the studio's local data; then deletes the
// uninstaller copy and the folder, or leaves that to finish_and_exit when the
// running program is that copy. Sends "uninstall-progress" events.
Result<UninstallResult> run_uninstall(const UninstallOptions& options, InstallerHost& host);

}  // namespace zv::setup
