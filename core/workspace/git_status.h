#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

inline constexpr std::size_t kStatusFileLimit = 120;
inline constexpr std::uintmax_t kUntrackedCountLimit = 524'287;

struct LineCounts {
  std::uint64_t added = 0;
  std::uint64_t deleted = 0;
};

// Path (with "/") to its added and deleted lines, summed over several runs.
using LineCountMap = std::unordered_map<std::string, LineCounts>;

// Adds the lines of `git diff --numstat` output to the map. Counts that are not
// plain 32-bit numbers (Git's "-" for binary files) count as 0.
void add_numstat(std::string_view output, LineCountMap& counts);

struct StatusEntry {
  std::string path;    // The new name for a rename, quotes removed, "/" separators.
  std::string status;  // Git's two-letter code, trimmed; "M" when blank.
};

// The entries of `git status --porcelain` output, at most `limit` of them.
std::vector<StatusEntry> parse_porcelain(std::string_view output, std::size_t limit);

// How many entries `git status --porcelain` output holds, with no limit: the
// interface says how many files the capped list leaves out.
std::size_t count_porcelain_entries(std::string_view output);

// is_repo, branch, files (at most 120), the totals over those files, and
// total_files: every changed file Git listed, also those beyond the 120.
// Answers is_repo false for a missing folder, a folder outside a repository
// or a repository whose HEAD cannot be resolved; fails only when the status
// run cannot be started ("git status error: " and the system's text).
Result<Json> git_status(const std::string& root);

}  // namespace zv
