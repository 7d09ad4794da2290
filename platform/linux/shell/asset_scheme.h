#pragma once

#include <webkit2/webkit2.h>

#include "core/transport/asset_table.h"

namespace zv::platform {

// Serves the embedded interface under zelvorant://app/ in the given context.
// The table must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace zv::platform
