#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/app/environment.h"
#include "setup/core/installer_services.h"

namespace zv::platform {

// The studio's shortcuts as freedesktop entries named "Zelvorant.desktop": one in
// the user's desktop folder, one in the applications menu ($XDG_DATA_HOME/applications).
class DesktopEntryShortcuts final : public setup::ShortcutService {
 public:
  explicit DesktopEntryShortcuts(EnvironmentLookup env) : env_(std::move(env)) {}

  // Also places the studio's icon in the user's hicolor theme, which the entries name.
  Status create(setup::ShortcutPlace place, const setup::ShortcutTarget& target) override;
  Status check(setup::ShortcutPlace place) override;
  // Also removes the icon.
  void remove_all() override;

  // The desktop folder: what `xdg-user-dir DESKTOP` answers for this user, else
  // ~/Desktop; nullopt without a home folder.
  std::optional<std::filesystem::path> desktop_folder() const;
  // $XDG_DATA_HOME/applications, else ~/.local/share/applications (XDG values
  // count only when absolute, HOME too).
  std::optional<std::filesystem::path> applications_folder() const;
  // $XDG_DATA_HOME/icons/hicolor/scalable/apps/zelvorant-studio.svg.
  std::optional<std::filesystem::path> icon_file() const;

 private:
  EnvironmentLookup env_;
};

}  // namespace zv::platform
