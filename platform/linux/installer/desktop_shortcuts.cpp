/*
 * Works out where the studio's .desktop entries and their icon belong, writes them, and removes
 * them again. Creating runs the check first, then writes the icon and last the entry, with the
 * path methods deciding where each one lands. Those paths are worked out anew on each call, from
 * the environment lookup and, for the desktop, from the answer of xdg-user-dir. Removal therefore
 * looks in the default folders as well, in case the environment differs from the one the entries
 * were written under.
 */
#include "platform/linux/installer/desktop_shortcuts.h"

#include <algorithm>
#include <system_error>

#include "platform/linux/installer/atomic_file.h"
#include "platform/linux/installer/posix_process_launcher.h"
#include "setup/core/desktop_entry.h"
#include "setup/core/installer_constants.h"
#include "setup/core/installer_folders.h"
#include "setup/core/studio_icon.h"
#include "setup/core/text.h"

namespace zv::platform {
namespace fs = std::filesystem;
using setup::ShortcutPlace;

namespace {

constexpr fs::perms kReadable =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

Error home_unknown() {
  return make_error("Failed to create shortcut: the home folder is not known (HOME is not set).");
}

}  // namespace

std::optional<fs::path> DesktopEntryShortcuts::desktop_folder() const {
  auto home = setup::home_folder(env_);
  if (!home) return std::nullopt;
  // xdg-user-dir reads the user's own folder settings; it gets only the
  // variables it needs, taken from this installer's environment.
  std::vector<std::string> environment = {"HOME=" + home->native()};
  // A relative value is left out, so xdg-user-dir falls back to .config under HOME.
  if (auto config = env_("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute()) {
    environment.push_back("XDG_CONFIG_HOME=" + *config);
  }
  auto path = env_("PATH");
  // This PATH is for the child's own use; run_captured finds xdg-user-dir itself through the PATH
  // of this process.
  environment.push_back("PATH=" + (path ? *path : std::string("/usr/bin:/bin")));
  auto answer = run_captured({"xdg-user-dir", "DESKTOP"}, environment);
  if (answer.ok()) {
    std::string folder = *answer;
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
    // A failed run, an empty answer or a relative path all end at the fallback below.
    if (!folder.empty() && fs::path(folder).is_absolute()) return fs::path(folder);
  }
  return *home / "Desktop";
}

std::optional<fs::path> DesktopEntryShortcuts::applications_folder() const {
  auto data = setup::xdg_base_folder(env_, "XDG_DATA_HOME", fs::path(".local") / "share");
  if (!data) return std::nullopt;
  return *data / "applications";
}

std::optional<fs::path> DesktopEntryShortcuts::icon_file() const {
  auto data = setup::xdg_base_folder(env_, "XDG_DATA_HOME", fs::path(".local") / "share");
  if (!data) return std::nullopt;
  // Icon lookup falls back to hicolor when the user's chosen theme lacks an icon, so the entry's
  // icon is found under other themes too.
  return *data / "icons" / "hicolor" / "scalable" / "apps" /
         (std::string(setup::kIconName) + ".svg");
}

// Looks at paths only and writes nothing, so create() can still fail afterwards. For the desktop
// it asks just for the home folder, which is all desktop_folder() needs to give a result, and so
// starts no process.
Status DesktopEntryShortcuts::check(ShortcutPlace place) {
  // The entry's folder and the icon's folder both hang off the home folder
  // unless XDG variables name them.
  bool known = (place == ShortcutPlace::desktop ? setup::home_folder(env_).has_value()
                                                : applications_folder().has_value()) &&
               icon_file().has_value();
  if (!known) return home_unknown();
  return success();
}

Status DesktopEntryShortcuts::create(ShortcutPlace place, const setup::ShortcutTarget& target) {
  ZV_CHECK(check(place));
  std::optional<fs::path> folder =
      place == ShortcutPlace::desktop ? desktop_folder() : applications_folder();
  std::optional<fs::path> icon = icon_file();
  if (!folder || !icon) return home_unknown();
  // Makes missing parent folders first, and names the target file in the error whichever of the
  // two steps failed.
  auto write = [](const fs::path& file, std::string_view content, fs::perms permissions) -> Status {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (!error) {
      Status written = write_file_atomically(file, content, permissions);
      if (written.ok()) return success();
      return make_error("Failed to create shortcut '" + setup::path_text(file) +
                        "': " + written.error().message);
    }
    return make_error("Failed to create shortcut '" + setup::path_text(file) +
                      "': " + error.message());
  };
  // The icon first, so an entry never names an icon that is not there.
  ZV_CHECK(write(*icon, setup::studio_icon_svg(), kReadable));
  // File managers start desktop files only when they are executable.
  fs::perms permissions = kReadable;
  // The desktop entry goes from 0644 to 0744; the menu entry stays at 0644.
  if (place == ShortcutPlace::desktop) permissions |= fs::perms::owner_exec;
  return write(*folder / setup::kShortcutFileName, setup::desktop_entry_text(place, target),
               permissions);
}

// Works as far as it can: an error on one file is dropped and the next one is still tried.
void DesktopEntryShortcuts::remove_all() {
  std::vector<fs::path> folders;
  auto add = [&](const std::optional<fs::path>& folder) {
    // Keeps each folder once. When xdg-user-dir answers ~/Desktop, for example, adding the default
    // desktop folder changes nothing.
    if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end()) {
      folders.push_back(*folder);
    }
  };
  auto home = setup::home_folder(env_);
  add(desktop_folder());
  if (home) add(*home / "Desktop");
  add(applications_folder());
  if (home) add(*home / ".local" / "share" / "applications");
  for (const fs::path& folder : folders) {
    fs::path file = folder / setup::kShortcutFileName;
    std::error_code error;
    // Only a file (or a link) of that name is ours; a folder of that name stays.
    if (fs::is_directory(fs::symlink_status(file, error))) continue;
    fs::remove(file, error);
  }
  if (auto icon = icon_file()) {
    std::error_code ignored;
    fs::remove(*icon, ignored);
  }
}

}  // namespace zv::platform
