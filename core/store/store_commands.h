#pragma once

#include "core/app/command_table.h"

namespace zv {

class LocalStore;

// The local_* commands: short, on the event thread, each under the store's lock.
void register_store_commands(CommandTable& table, LocalStore& store);

}  // namespace zv
