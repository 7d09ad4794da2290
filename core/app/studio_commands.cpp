/*
 * Fills the command table by handing each group of commands only the parts of the context it
 * takes, so a new dependency of a group shows up here.
 */
#include "core/app/studio_commands.h"

#include "core/app/system_info.h"
#include "core/auth/auth_commands.h"
#include "core/model_servers/model_server_commands.h"
#include "core/store/store_commands.h"
#include "core/workspace/project_file_commands.h"
#include "core/workspace/workspace_commands.h"

namespace zv {

void register_studio_commands(CommandTable& table, StudioContext& context) {
  // The system commands take their sources from the process itself, not from the context.
  register_system_commands(table, process_system_info_sources());
  register_store_commands(table, context.store);
  register_workspace_commands(table, context.folder_dialog, context.events);
  register_auth_commands(table, context.auth, context.url_opener, context.events, context.window);
  register_project_file_commands(table, context.events);
  register_model_server_commands(table, context.store, context.events);
}

}  // namespace zv
