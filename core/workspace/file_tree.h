#pragma once

#include <cstddef>
#include <string>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

inline constexpr int kTreeLevelLimit = 8;
inline constexpr std::size_t kTreeNodeLimit = 2001;

// The project's tree below `root`: each folder's entries, folders first, each
// group in lower-cased name order, at most eight levels and 2001 nodes, filled
// depth first. Ignored names are left out; unreadable folders list as empty.
// Links to folders are shown as folders but entered only when they lead to
// another place inside the tree, never back up it or out of it.
// Where a limit hides entries, the nodes say so with members added only when
// true: `children_cut` on a folder whose entries are not all in `children`,
// and `siblings_cut` on the last node listed of a folder whose later entries
// were left out by the node limit.
// Fails with "Папка не найдена: " and the root when it is not a folder.
Result<Json> list_project_files(const std::string& root);

}  // namespace zv
