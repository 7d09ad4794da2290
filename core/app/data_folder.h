#pragma once

#include <filesystem>

#include "core/app/environment.h"

namespace zv {

inline constexpr const char* kDatabaseFileName = "zelvorant-studio.db";
inline constexpr const char* kDataFolderName = "Zelvorant";

// Where the local database lives, the first rule that applies:
//   1. APPDATA (not blank): APPDATA/Zelvorant/zelvorant-studio.db
//   2. USERPROFILE (not blank): USERPROFILE/AppData/Roaming/Zelvorant/zelvorant-studio.db
//   3. XDG_DATA_HOME (an absolute path): XDG_DATA_HOME/Zelvorant/zelvorant-studio.db
//   4. HOME (not blank): HOME/.local/share/Zelvorant/zelvorant-studio.db
//   5. zelvorant-studio.db in the working directory.
// Rules 3 and 4 are the Linux roaming-data folder; a value counts as blank when
// it is only white space, and a usable value is taken untrimmed.
std::filesystem::path choose_database_path(const EnvironmentLookup& env);

// True when the variable is set and not empty after trimming white space.
bool is_usable_env_value(const std::optional<std::string>& value);

}  // namespace zv
