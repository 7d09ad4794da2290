#pragma once

#include "core/app/command_table.h"
#include "core/app/services.h"

namespace zv {

// Adds the workspace commands (project summary and folder dialog, project
// files, Git status and diff, terminal) to the table. All run on the worker
// pool. `dialog` must outlive the table; `events` (the terminal's output and
// ends) must outlive every terminal run, see end_all_terminal_runs.
void register_workspace_commands(CommandTable& table, FolderDialog& dialog, EventSink& events);

}  // namespace zv
