#pragma once

#include "core/app/command_table.h"
#include "core/app/services.h"

namespace zv {

// Adds the workspace commands (project summary and folder dialog, project
// files, Git status and diff, terminal) to the table. All run on the worker
// pool. `dialog` must outlive the table.
void register_workspace_commands(CommandTable& table, FolderDialog& dialog);

}  // namespace zv
