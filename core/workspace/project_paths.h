#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// The most paths one search may ask for.
inline constexpr std::size_t kPathSearchLimitMax = 100000;

// Whether every character of `query` occurs in `text` in the same order
// (both already lower-cased); an empty query matches everything.
bool is_ordered_subsequence(std::string_view query, std::string_view text);

// The project's files below `root`, at any depth, as paths relative to it with
// "/" between names: each folder's files in lower-cased name order before its
// subfolders, shallow folders before deep ones. Ignored names are skipped and
// links to folders are not entered; links to files are listed. With a
// non-empty `query` only paths holding its characters in order (case ignored)
// are kept. At most `limit` paths (1 to 100,000):
// { "paths": [...], "truncated": more matched than were returned }.
// Fails with "Папка не найдена: " and the root when it is not a folder.
Result<Json> search_project_files(const std::string& root, std::string_view query,
                                  std::size_t limit);

// The most paths one repository map may ask for.
inline constexpr std::size_t kProjectMapLimitMax = 100000;

// The repository map: the project's files in the order search_project_files
// lists them, at most `limit` (1 to 100,000), with the number of all files
// so that the caller can say how many were left out:
// { "paths": [...], "total": every file found }.
// Fails with "Папка не найдена: " and the root when it is not a folder.
Result<Json> list_project_paths(const std::string& root, std::size_t limit);

}  // namespace zv
