#pragma once

// Finding where a path really leads, and deciding whether that place belongs
// to the project. Internal to the file commands.

#include <string>
#include <vector>

namespace zv::file_io {

// The target's real location as the project folder's real path plus the names
// below it, one per folder level, none of them a link at the time of the check.
struct ConfinedTarget {
  std::string root_real;
  std::vector<std::string> names;
};

// 0 and the target when `path` (relative paths are taken inside `root`) really
// leads into the project and not into its repository metadata; kOutside when
// it does not; a system error code when the way there cannot be examined.
inline constexpr int kOutside = -1;
int locate_in_project(const std::string& path, const std::string& root, ConfinedTarget& target);

// The folder holding the target, reached from the project folder with no link
// followed (each level opened with O_NOFOLLOW). With `create`, missing folders
// are made on the way. Returns the descriptor, or minus the system error code;
// `made_folder_failed` tells a failure to create a folder from others.
int open_parent_no_follow(const ConfinedTarget& target, bool create, bool& made_folder_failed);

}  // namespace zv::file_io
