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

// The layout of the folder a caller names. An empty folder (after trimming) is
// refused: every name would resolve against the working directory.
Result<InstallLayout> install_layout(std::string_view install_dir);

// The studio's local data folder (its database lives here):
//   APPDATA/Zelvorant, else XDG_DATA_HOME/Zelvorant, else HOME/.local/share/Zelvorant,
//   else the relative path "Zelvorant".
std::filesystem::path local_data_folder(const EnvironmentLookup& env);

// The folders the studio's shell keeps under its identifier (the web view's data and
// cache), which go with the local data. Variables that are unset or blank are
// skipped, so nothing is resolved against the working directory.
std::vector<std::filesystem::path> shell_data_folders(const EnvironmentLookup& env);

}  // namespace zv::setup
