/*
 * Turns environment variables and a caller's folder text into the paths an installation works
 * with. Two filters feed the rest: one takes a usable variable as it is, the other also demands an
 * absolute path, and HOME and the XDG variables go through the stricter one. The functions keep no
 * state between calls and build paths without creating or looking up anything on disk.
 */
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

// The Windows variables skip this check and go through usable() alone, so a path built from them
// may be relative.
std::optional<fs::path> absolute_variable(const EnvironmentLookup& env, const char* name) {
  auto value = usable(env, name);
  if (!value || !value->is_absolute()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<fs::path> home_folder(const EnvironmentLookup& env) {
  return absolute_variable(env, "HOME");
}

std::optional<fs::path> xdg_base_folder(const EnvironmentLookup& env, const char* variable,
                                        const fs::path& home_default) {
  // With HOME=/home/user and a home_default of ".config", a variable holding "conf" is dropped as
  // relative and the result is /home/user/.config.
  if (auto value = absolute_variable(env, variable)) return value;
  if (auto home = home_folder(env)) return *home / home_default;
  return std::nullopt;
}

std::optional<fs::path> studio_config_folder(const EnvironmentLookup& env) {
  auto config = xdg_base_folder(env, "XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  return *config / kFolderName;
}

Result<InstallLayout> install_layout(std::string_view install_dir, const EnvironmentLookup& env) {
  std::string folder_text = trim_path_text(install_dir);
  if (folder_text.empty()) return make_error("Install directory path cannot be empty.");
  // Only the current user's home is expanded: "~other/apps" skips this branch and is refused below
  // as not absolute.
  if (folder_text == "~" || folder_text.starts_with("~/")) {
    std::optional<fs::path> home = home_folder(env);
    if (!home) {
      return make_error("Install directory '" + folder_text +
                        "' starts with '~', but the home folder is not known (HOME is not set "
                        "to an absolute path).");
    }
    // The leading slashes must go because joining a path with an absolute one discards the left
    // side: "~//apps" has to leave "apps" to give /home/user/apps instead of /apps.
    std::string rest = folder_text.substr(1);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    fs::path expanded = rest.empty() ? *home : *home / rest;
    folder_text = expanded.native();
  }
  fs::path folder(folder_text);
  if (!folder.is_absolute()) {
    return make_error("Install directory must be an absolute path: '" + valid_utf8(folder_text) +
                      "'.");
  }
  // The layout's folder_text comes from the expanded path, so it no longer holds a "~".
  return InstallLayout{path_text(folder), folder, folder / kProgramFileName,
                       folder / kTemporaryProgramFileName, folder / kUninstallerFileName};
}

fs::path standard_install_folder(const EnvironmentLookup& env) {
  if (auto local = usable(env, "LOCALAPPDATA")) return *local / "Programs" / kFolderName;
  if (auto profile = usable(env, "USERPROFILE")) {
    return *profile / "AppData" / "Local" / "Programs" / kFolderName;
  }
  if (auto home = home_folder(env)) return *home / ".local" / "opt" / kFolderName;
  return fs::path("/opt") / kFolderName;
}

fs::path local_data_folder(const EnvironmentLookup& env) {
  if (auto appdata = usable(env, "APPDATA")) return *appdata / kFolderName;
  if (auto data = xdg_base_folder(env, "XDG_DATA_HOME", fs::path(".local") / "share")) {
    return *data / kFolderName;
  }
  return fs::path(kFolderName);
}

std::vector<fs::path> shell_data_folders(const EnvironmentLookup& env) {
  std::vector<fs::path> folders;
  auto add = [&](const std::optional<fs::path>& base) {
    if (!base) return;
    fs::path folder = *base / kStudioIdentifier;
    // Two variables may name the same base, for example XDG_DATA_HOME and XDG_CACHE_HOME both set
    // to /data; the folder is then listed once, at its first position.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  };
  add(usable(env, "LOCALAPPDATA"));
  add(usable(env, "APPDATA"));
  add(xdg_base_folder(env, "XDG_DATA_HOME", fs::path(".local") / "share"));
  add(xdg_base_folder(env, "XDG_CACHE_HOME", fs::path(".cache")));
  return folders;
}

}  // namespace zv::setup
