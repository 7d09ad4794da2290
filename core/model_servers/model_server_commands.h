#pragma once

#include "core/app/command_table.h"
#include "core/app/services.h"
#include "core/store/local_store.h"

namespace zv {

// The preference keys that may hold a model server's key: secret keys (stored
// protected) of the model servers only, so that no other secret, such as the
// account's token, can be sent to an address the page names.
inline constexpr std::string_view kModelServerKeyPrefix = "zv_secret_model_server_";

// start_model_server_request {url, method, body?, keyName?} -> {id}
// cancel_model_server_request {id} -> bool
void register_model_server_commands(CommandTable& table, LocalStore& store, EventSink& events);

}  // namespace zv
