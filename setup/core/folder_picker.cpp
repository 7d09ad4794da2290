/*
 * Picks the starting folder for the folder dialog and turns the folder chosen there into the
 * install folder, without creating anything on disk.
 */
#include "setup/core/folder_picker.h"

#include "setup/core/installer_constants.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;

std::optional<fs::path> dialog_start_folder(const std::optional<std::string>& initial_dir) {
  if (!initial_dir) return std::nullopt;
  std::string text = trim_blanks(*initial_dir);
  if (text.empty()) return std::nullopt;
  fs::path folder(text);
  std::error_code ignored;
  if (fs::exists(folder, ignored)) return folder;
  // One level up is tried and no further: with "/srv/new/app" and no "/srv/new", the result is
  // nullopt.
  fs::path parent = folder.parent_path();
  if (!parent.empty() && fs::exists(parent, ignored)) return parent;
  return std::nullopt;
}

fs::path install_folder_for_choice(const fs::path& chosen) {
  // A trailing separator leaves an empty file name; the folder's own name is the
  // last non-empty component.
  fs::path folder = chosen;
  // The root test ends the loop for "/", which is its own parent and has an empty file name.
  while (folder.has_parent_path() && folder.filename().empty() && folder != folder.root_path()) {
    folder = folder.parent_path();
  }
  if (ascii_iequals(folder.filename().native(), kFolderName)) return chosen;
  return folder / kFolderName;
}

}  // namespace zv::setup
