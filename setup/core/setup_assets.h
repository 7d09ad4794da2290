#pragma once

#include "core/transport/asset_table.h"

namespace zv {

// The wizard's built files, compiled into the installer by the build (packed
// from setup/ui by pack_assets).
const AssetTable& setup_ui_assets();

}  // namespace zv
