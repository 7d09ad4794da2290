#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/app/result.h"
#include "core/transport/bridge_protocol.h"

namespace zv::platform {

enum class WindowOperation { minimize, toggle_maximize, is_maximized, close, start_drag };

struct WindowRequest {
  WindowOperation operation;
};

struct OpenUrlRequest {
  std::string url;
};

// One message from the page's bridge over the window's channel:
//   {"kind":"invoke","name":...,"args":{...}}  a command call
//   {"kind":"window","op":"minimize"}           a window operation
//   {"kind":"open","url":...}                   open with the system handler
using ShellMessage = std::variant<InvokeRequest, WindowRequest, OpenUrlRequest>;

Result<ShellMessage> parse_shell_message(std::string_view text);

}  // namespace zv::platform
