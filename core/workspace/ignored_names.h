#pragma once

#include <string_view>

namespace zv {

// Dependency, build-output and tool folders (and files of those names) that a
// project's summary, tree and walks never count, list or enter. The whole name
// is compared, ignoring ASCII case.
bool is_ignored_name(std::string_view name);

}  // namespace zv
