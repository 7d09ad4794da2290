#pragma once

#include <string_view>

namespace zv::platform {

// The name of the window's script message handler.
inline constexpr const char* kBridgeHandlerName = "zelvorant";

// Injected into the page before the interface loads: the bridge object with
// invoke/listen/window/openUrl, over WebKit's script message channel.
std::string_view native_bridge_script();

}  // namespace zv::platform
