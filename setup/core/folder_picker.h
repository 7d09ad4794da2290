#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zv::setup {

// Where the folder dialog opens: the given folder (trimmed) when it exists, else
// its parent when that exists, else nowhere in particular.
std::optional<std::filesystem::path> dialog_start_folder(
    const std::optional<std::string>& initial_dir);

// The install folder for a chosen folder: kept when its last component is
// "Zelvorant" in any ASCII case, otherwise with "Zelvorant" added.
std::filesystem::path install_folder_for_choice(const std::filesystem::path& chosen);

}  // namespace zv::setup
