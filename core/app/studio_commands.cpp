#include "core/app/studio_commands.h"

#include "core/app/system_info.h"
#include "core/store/store_commands.h"

namespace zv {

void register_studio_commands(CommandTable& table, StudioContext& context) {
  register_system_commands(table, process_system_info_sources());
  register_store_commands(table, context.store);
}

}  // namespace zv
