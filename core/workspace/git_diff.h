#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

inline constexpr std::string_view kNoChangesText = "Нет несохранённых изменений относительно HEAD.";
inline constexpr std::size_t kNewFileDiffLineLimit = 500;

// A unified diff that adds the whole of `text` as the new file `file`: the
// header counts every line, the body carries at most 500 of them.
std::string new_file_diff(std::string_view file, std::string_view text);

// What Git itself prints for a new file that is not text (a NUL byte, or not
// valid UTF-8): "Binary files /dev/null and b/<file> differ".
std::string new_binary_file_diff(std::string_view file);

// The diff of the working tree against HEAD, of the whole folder or of one
// file. A file Git knows nothing about gets a new-file diff when it is
// readable text, and Git's binary line when it is readable but not text; no changes give the fixed
// "no changes" text. Fails only when Git cannot be started ("Ошибка git diff: " and the system's
// text).
Result<Json> git_diff(const std::string& root, const std::optional<std::string>& file);

}  // namespace zv
