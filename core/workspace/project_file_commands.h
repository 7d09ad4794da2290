#pragma once

#include "core/app/command_table.h"
#include "core/app/services.h"

namespace zv {

// Registers the commands that find the project's files and watch its folder:
// search_project_files, list_project_paths (the repository map), watch_project
// and unwatch_project. The watcher sends
// its events through `events`, which must outlive the table.
void register_project_file_commands(CommandTable& table, EventSink& events);

}  // namespace zv
