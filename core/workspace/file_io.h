#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

inline constexpr std::uintmax_t kEditorFileLimit = 2'097'152;

// The whole file as text (invalid UTF-8 replaced). Refuses files above 2 MiB
// by their size before reading anything. Errors carry the user-facing text.
Result<std::string> read_project_file(const std::string& path);

// Replaces the file's content without ever leaving it half-written: the bytes
// go to a temporary file beside it, which is flushed to disk and renamed over
// the target in one step. The target's permission bits are kept, and a link
// is kept as a link while the file it points to gets the new content. Missing
// parent folders are created. A failure leaves the old content whole and no
// temporary file behind.
Status write_project_file(const std::string& path, std::string_view content);

// Reads a whole file when it is a regular file of at most `limit` bytes;
// false when it is missing, larger, not a regular file or unreadable.
bool read_small_file(const std::string& path, std::uintmax_t limit, std::string& bytes);

}  // namespace zv
