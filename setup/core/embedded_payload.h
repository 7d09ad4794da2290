#pragma once

#include "setup/core/payload.h"

namespace zv::setup {

// The studio executable that this installer carries, as built with it.
Payload embedded_studio_payload();

}  // namespace zv::setup
