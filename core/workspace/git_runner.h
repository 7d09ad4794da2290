#pragma once

#include <string>
#include <vector>

#include "core/app/result.h"
#include "platform/linux/process/child_process.h"

namespace zv {

// Runs the Git client found on PATH in `folder`, with the given arguments.
// Every run leaves the index alone: no optional index lock for status and no
// quiet index refresh after a diff, so the user's own git commands never meet
// an index.lock that a refresh of the studio holds. File names come as they
// are (not octal-escaped), so non-ASCII names arrive as UTF-8 text. Fails only
// when git cannot be started, with the system's text.
Result<ChildOutput> run_git(const std::string& folder, std::vector<std::string> arguments);

}  // namespace zv
