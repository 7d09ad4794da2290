#include "setup/core/uninstall_run.h"

#include <filesystem>
#include <system_error>

#include "core/app/install_lock.h"
#include "setup/core/installer_constants.h"
#include "setup/core/installer_folders.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Only absolute folders are removed: a relative one would be resolved against
// whatever the working directory happens to be.
void remove_tree_if_present(const fs::path& folder) {
  std::error_code ignored;
  if (folder.is_absolute() && something_exists(folder)) fs::remove_all(folder, ignored);
}

void remove_folder_if_empty(const std::optional<fs::path>& folder) {
  std::error_code ignored;
  if (folder && fs::is_directory(*folder, ignored)) fs::remove(*folder, ignored);
}

// Either leaves the deletion of the running copy and of the folder for after the
// installer has ended, or cleans up at once. Returns whether it was left.
bool settle_running_program(const fs::path& folder, const fs::path& uninstaller,
                            InstallerHost& host) {
  std::optional<fs::path> program = host.running_program ? host.running_program() : std::nullopt;
  if (program && is_inside_folder(*program, folder)) {
    host.state.set_pending(PendingSelfDelete{*program, folder});
    return true;
  }
  std::error_code ignored;
  if (something_exists(uninstaller)) fs::remove(uninstaller, ignored);
  // Removes the folder only when it is empty; a folder that holds anything stays.
  if (fs::is_directory(folder, ignored)) fs::remove(folder, ignored);
  return false;
}

}  // namespace

Json UninstallResult::to_json() const {
  Json result = Json::object();
  result["removed_dir"] = removed_dir;
  result["removed_user_data"] = removed_user_data;
  result["scheduled_self_delete"] = scheduled_self_delete;
  return result;
}

Result<UninstallResult> run_uninstall(const UninstallOptions& options, InstallerHost& host) {
  ZV_TRY(const InstallLayout layout, install_layout(options.install_dir, host.environment));
  const auto& [folder_text, folder, program, temporary, uninstaller] = layout;
  auto progress = [&](int percent, const char* stage, const std::string& detail) {
    emit_progress(host.events, kUninstallProgressEvent, percent, stage, detail);
  };

  progress(12, "preparing", "");
  host.pause(120ms);

  progress(34, "removing_files", kProgramFileName);
  if (something_exists(program)) {
    // A running studio holds its program file locked: removing anything now
    // would leave it on a deleted program and database. The claim is kept
    // while the file goes.
    ProgramLockAttempt claim = lock_program_file(program, /*exclusive=*/true);
    if (claim.in_use) {
      return make_error("Cannot remove '" + path_text(program) +
                        "'. Please close Zelvorant Studio and try again. (" +
                        error_text(program_in_use_error()) + ")");
    }
    std::error_code error;
    fs::remove(program, error);
    if (error) {
      return make_error("Failed to remove '" + path_text(program) + "': " + error_text(error));
    }
  }
  if (something_exists(temporary)) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
  }
  host.pause(100ms);

  progress(56, "removing_shortcuts", kShortcutFileName);
  host.shortcuts.remove_all();
  host.pause(100ms);

  progress(74, "removing_registry", kDisplayName);
  // A missing key is the normal case of an uninstall with nothing installed.
  (void)host.registry.delete_tree(kUninstallKey);
  host.pause(100ms);

  if (options.remove_user_data) {
    progress(88, "removing_data", "");
    remove_tree_if_present(local_data_folder(host.environment));
    for (const fs::path& shell_folder : shell_data_folders(host.environment)) {
      remove_tree_if_present(shell_folder);
    }
    // The key goes with the data it protects, so nothing of them is left.
    host.studio_keys.remove_keys();
    host.pause(100ms);
  }
  // The configuration folder holds the key and the registry entry's folders;
  // once both are gone it is empty and goes too.
  remove_folder_if_empty(studio_config_folder(host.environment));

  bool scheduled = settle_running_program(folder, uninstaller, host);
  progress(100, "done", "");
  return UninstallResult{folder_text, options.remove_user_data, scheduled};
}

}  // namespace zv::setup
