#include "setup/core/installer_folders.h"

#include <algorithm>

#include "core/app/data_folder.h"
#include "setup/core/installer_constants.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> usable(const EnvironmentLookup& env, const char* name) {
  auto value = env(name);
  if (!is_usable_env_value(value)) return std::nullopt;
  return fs::path(*value);
}

// An XDG base folder: the variable when usable, else HOME followed by the default.
std::optional<fs::path> xdg_folder(const EnvironmentLookup& env, const char* name,
                                   const fs::path& home_relative) {
  if (auto value = usable(env, name)) return value;
  if (auto home = usable(env, "HOME")) return *home / home_relative;
  return std::nullopt;
}

}  // namespace

Result<InstallLayout> install_layout(std::string_view install_dir) {
  std::string folder_text = trim_path_text(install_dir);
  if (folder_text.empty()) return make_error("Install directory path cannot be empty.");
  fs::path folder(folder_text);
  return InstallLayout{folder_text, folder, folder / kProgramFileName,
                       folder / kTemporaryProgramFileName, folder / kUninstallerFileName};
}

fs::path standard_install_folder(const EnvironmentLookup& env) {
  if (auto local = usable(env, "LOCALAPPDATA")) return *local / "Programs" / kFolderName;
  if (auto profile = usable(env, "USERPROFILE")) {
    return *profile / "AppData" / "Local" / "Programs" / kFolderName;
  }
  if (auto home = usable(env, "HOME")) return *home / ".local" / "opt" / kFolderName;
  return fs::path("/opt") / kFolderName;
}

fs::path local_data_folder(const EnvironmentLookup& env) {
  if (auto appdata = usable(env, "APPDATA")) return *appdata / kFolderName;
  if (auto data = xdg_folder(env, "XDG_DATA_HOME", fs::path(".local") / "share")) {
    return *data / kFolderName;
  }
  return fs::path(kFolderName);
}

std::vector<fs::path> shell_data_folders(const EnvironmentLookup& env) {
  std::vector<fs::path> folders;
  auto add = [&](const std::optional<fs::path>& base) {
    if (!base) return;
    fs::path folder = *base / kStudioIdentifier;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  };
  add(usable(env, "LOCALAPPDATA"));
  add(usable(env, "APPDATA"));
  add(xdg_folder(env, "XDG_DATA_HOME", fs::path(".local") / "share"));
  add(xdg_folder(env, "XDG_CACHE_HOME", fs::path(".cache")));
  return folders;
}

}  // namespace zv::setup
