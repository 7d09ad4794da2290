#pragma once

#include <filesystem>
#include <string_view>

#include "core/app/result.h"

namespace zv::platform {

// Writes the whole content beside the target and renames it into place, so a
// reader sees the old file or the new one, never a half-written one. The error
// is the system's text.
Status write_file_atomically(const std::filesystem::path& path, std::string_view content,
                             std::filesystem::perms permissions);

}  // namespace zv::platform
