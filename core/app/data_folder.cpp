#include "core/app/data_folder.h"

#include <algorithm>
#include <cctype>

namespace zv {

bool is_usable_env_value(const std::optional<std::string>& value) {
  if (!value) return false;
  return std::any_of(value->begin(), value->end(),
                     [](unsigned char c) { return std::isspace(c) == 0; });
}

std::filesystem::path choose_database_path(const EnvironmentLookup& env) {
  namespace fs = std::filesystem;
  if (auto appdata = env("APPDATA"); is_usable_env_value(appdata)) {
    return fs::path(*appdata) / kDataFolderName / kDatabaseFileName;
  }
  if (auto profile = env("USERPROFILE"); is_usable_env_value(profile)) {
    return fs::path(*profile) / "AppData" / "Roaming" / kDataFolderName / kDatabaseFileName;
  }
  // Relative XDG values are to be ignored (XDG base directory rules); the
  // installer follows the same rule when it removes these data.
  if (auto xdg = env("XDG_DATA_HOME"); is_usable_env_value(xdg) && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg) / kDataFolderName / kDatabaseFileName;
  }
  if (auto home = env("HOME"); is_usable_env_value(home)) {
    return fs::path(*home) / ".local" / "share" / kDataFolderName / kDatabaseFileName;
  }
  return fs::path(kDatabaseFileName);
}

}  // namespace zv
