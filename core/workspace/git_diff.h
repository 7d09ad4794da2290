#pragma once

#include <cstdint>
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

// The most lines one page of a diff carries.
inline constexpr std::int64_t kDiffPageLinesMax = 20000;

// One page of the text `git_diff` answers, for a view that draws only the rows
// near its viewport and must not wait for a whole large diff to travel:
// `lines` from `from_line` on (at most `line_count`), and of the whole text
// `total_lines`, `widest` (the longest line in UTF-16 units, as the
// interface measures text) and `binary_files` (Git's lines saying a file is
// not text). Lines are split at line feeds; a final line feed leaves one
// empty last line. Fails as `git_diff` does.
// The page of a diff text `git_diff_page` answers (see there).
Json diff_page_of(std::string_view text, std::size_t from_line, std::size_t line_count);

Result<Json> git_diff_page(const std::string& root, const std::optional<std::string>& file,
                           std::size_t from_line, std::size_t line_count);

}  // namespace zv
