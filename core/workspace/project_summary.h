#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "core/app/json.h"

namespace zv {

inline constexpr std::size_t kSummaryFileLimit = 5000;
inline constexpr int kSummaryDepthLimit = 6;

// Files counted below a project folder, with how many carry each extension.
struct FileCensus {
  std::size_t files = 0;
  std::map<std::string, std::size_t> extensions;  // Lower-cased, valid UTF-8 only.
};

// Walks at most six levels below `root`, depth first, never following links
// and never entering ignored folders (the root itself is always walked), and
// stops at 5000 files. Unreadable folders are passed over.
FileCensus count_project_files(const std::filesystem::path& root);

// The last component of a path as the user sees it ("" for "/" or "..").
std::string folder_name(const std::string& path);

// The summary of a project folder: path, name, exists, git_branch, file_count
// and stack. Never fails: a missing folder or Git only changes the values.
Json project_summary(const std::string& path);

}  // namespace zv
