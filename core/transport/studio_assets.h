#pragma once

#include "core/transport/asset_table.h"

namespace zv {

// The studio interface's built files, compiled into the program by the build
// (packed from ui/ by pack_assets).
const AssetTable& studio_ui_assets();

}  // namespace zv
