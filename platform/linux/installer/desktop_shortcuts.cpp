#include "platform/linux/installer/desktop_shortcuts.h"

#include <algorithm>
#include <system_error>

#include "core/app/data_folder.h"
#include "platform/linux/installer/atomic_file.h"
#include "platform/linux/installer/posix_process_launcher.h"
#include "setup/core/desktop_entry.h"
#include "setup/core/installer_constants.h"
#include "setup/core/text.h"

namespace zv::platform {
namespace fs = std::filesystem;
using setup::ShortcutPlace;

namespace {

std::optional<fs::path> usable(const EnvironmentLookup& env, const char* name) {
  auto value = env(name);
  if (!is_usable_env_value(value)) return std::nullopt;
  return fs::path(*value);
}

}  // namespace

std::optional<fs::path> DesktopEntryShortcuts::desktop_folder() const {
  auto home = usable(env_, "HOME");
  if (!home) return std::nullopt;
  // xdg-user-dir reads the user's own folder settings; it gets only the
  // variables it needs, taken from this installer's environment.
  std::vector<std::string> environment = {"HOME=" + home->native()};
  if (auto config = env_("XDG_CONFIG_HOME")) environment.push_back("XDG_CONFIG_HOME=" + *config);
  auto path = env_("PATH");
  environment.push_back("PATH=" + (path ? *path : std::string("/usr/bin:/bin")));
  auto answer = run_captured({"xdg-user-dir", "DESKTOP"}, environment);
  if (answer.ok()) {
    std::string folder = *answer;
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
    if (!folder.empty() && fs::path(folder).is_absolute()) return fs::path(folder);
  }
  return *home / "Desktop";
}

std::optional<fs::path> DesktopEntryShortcuts::applications_folder() const {
  if (auto data = usable(env_, "XDG_DATA_HOME")) return *data / "applications";
  if (auto home = usable(env_, "HOME")) return *home / ".local" / "share" / "applications";
  return std::nullopt;
}

Status DesktopEntryShortcuts::create(ShortcutPlace place, const setup::ShortcutTarget& target) {
  std::optional<fs::path> folder =
      place == ShortcutPlace::desktop ? desktop_folder() : applications_folder();
  if (!folder) return make_error("Failed to create shortcut: the home folder is not known.");
  fs::path file = *folder / setup::kShortcutFileName;
  auto failure = [&](const std::string& reason) {
    return make_error("Failed to create shortcut '" + setup::path_text(file) + "': " + reason);
  };
  std::error_code error;
  fs::create_directories(*folder, error);
  if (error) return failure(error.message());
  // File managers start desktop files only when they are executable.
  fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::others_read;
  if (place == ShortcutPlace::desktop) permissions |= fs::perms::owner_exec;
  Status written =
      write_file_atomically(file, setup::desktop_entry_text(place, target), permissions);
  if (!written.ok()) return failure(written.error().message);
  return success();
}

void DesktopEntryShortcuts::remove_all() {
  std::vector<fs::path> folders;
  auto add = [&](const std::optional<fs::path>& folder) {
    if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end()) {
      folders.push_back(*folder);
    }
  };
  add(desktop_folder());
  if (auto home = usable(env_, "HOME")) add(*home / "Desktop");
  add(applications_folder());
  if (auto home = usable(env_, "HOME")) add(*home / ".local" / "share" / "applications");
  for (const fs::path& folder : folders) {
    fs::path file = folder / setup::kShortcutFileName;
    std::error_code error;
    // Only a file (or a link) of that name is ours; a folder of that name stays.
    if (fs::is_directory(fs::symlink_status(file, error))) continue;
    fs::remove(file, error);
  }
}

}  // namespace zv::platform
