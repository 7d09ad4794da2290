#pragma once

#include <string>
#include <string_view>

namespace zv {

// Where the loopback transport serves the page's bridge script.
inline constexpr std::string_view kServeBridgePath = "/__zv/bridge.js";
inline constexpr std::string_view kServeSessionPath = "/__zv/session";
inline constexpr std::string_view kServeInvokePath = "/__zv/invoke";
inline constexpr std::string_view kServeEventsPath = "/__zv/events";

// The bridge object for a page served over loopback HTTP. It presents the same
// invoke/listen surface as the window's injected bridge, so the interface
// cannot tell the transports apart; window operations do nothing here.
std::string_view serve_bridge_script();

// Inserts the bridge script tag at the start of <head>, so the bridge exists
// before any of the interface's scripts run.
std::string inject_bridge_script(std::string_view html);

}  // namespace zv
