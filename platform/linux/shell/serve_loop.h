#pragma once

#include "core/app/result.h"
#include "core/transport/loopback_server.h"

namespace zv::platform {

enum class DisplayState { open, none };

// Runs the loopback server until SIGINT or SIGTERM. With a display the GTK
// loop runs on this thread meanwhile, so the folder dialog still works.
Status run_loopback(LoopbackServer& server, DisplayState display);

}  // namespace zv::platform
