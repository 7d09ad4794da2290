#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/environment.h"
#include "core/app/result.h"

namespace zv::setup {

// Where things live for the current user. The Windows variables come first (so a
// Windows backend and tests that set them behave alike); when they give nothing,
// the XDG folders of the Linux user.

// The folder the installer proposes:
//   LOCALAPPDATA/Programs/Zelvorant, else USERPROFILE/AppData/Local/Programs/Zelvorant,
//   else HOME/.local/opt/Zelvorant, else /opt/Zelvorant.
std::filesystem::path standard_install_folder(const EnvironmentLookup& env);

// The files of one install folder, as the install and the uninstall runs see them.
struct InstallLayout {
  std::string folder_text;  // The folder as given, blanks and quotes trimmed.
  std::filesystem::path folder;
  std::filesystem::path program;      // Zelvorant.exe
  std::filesystem::path temporary;    // Zelvorant.exe.tmp, the download before it is moved
  std::filesystem::path uninstaller;  // Uninstall Zelvorant.exe
};

// The layout of the folder a caller names. A leading "~" (alone or before a
// separator) stands for the home folder. Refused, with a text that says why:
// an empty folder (after trimming), a "~" without a known home folder, and any
// folder that is still not absolute, since it would resolve against whatever
// the working directory happens to be.
Result<InstallLayout> install_layout(std::string_view install_dir, const EnvironmentLookup& env);

// The home folder: HOME when it is set to an absolute path.
std::optional<std::filesystem::path> home_folder(const EnvironmentLookup& env);

// An XDG base folder: the variable when it holds an absolute path (the XDG rules
// say relative values are to be ignored), else the home folder followed by the
// default; nullopt without either.
std::optional<std::filesystem::path> xdg_base_folder(const EnvironmentLookup& env,
                                                     const char* variable,
                                                     const std::filesystem::path& home_default);

// The studio's configuration folder, XDG_CONFIG_HOME/Zelvorant: the key that
// protects its secret preferences lives here, and the user registry below it.
std::optional<std::filesystem::path> studio_config_folder(const EnvironmentLookup& env);

// The studio's local data folder (its database lives here):
//   APPDATA/Zelvorant, else XDG_DATA_HOME/Zelvorant, else HOME/.local/share/Zelvorant,
//   else the relative path "Zelvorant".
std::filesystem::path local_data_folder(const EnvironmentLookup& env);

// The folders the studio's shell keeps under its identifier (the web view's data and
// cache), which go with the local data. Variables that are unset or blank are
// skipped, so nothing is resolved against the working directory.
std::vector<std::filesystem::path> shell_data_folders(const EnvironmentLookup& env);

}  // namespace zv::setup
