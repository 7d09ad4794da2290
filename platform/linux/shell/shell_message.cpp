/*
 * Turns the text of one bridge message into a typed request. The text must be a JSON object whose
 * kind selects the alternative of ShellMessage; the remaining members are then read for that kind.
 * Unusable input gives an error result with a short text.
 */
#include "platform/linux/shell/shell_message.h"

#include <array>
#include <optional>
#include <utility>

namespace zv::platform {

namespace {

// A missing member and one of another type both give nullopt. Checking the type first keeps get
// from throwing on, say, a number.
std::optional<std::string> string_member(const Json& message, const char* name) {
  auto it = message.find(name);
  if (it == message.end()) return std::nullopt;
  const Json* value = &*it;
  if (!value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

Result<WindowOperation> parse_window_operation(const Json& message) {
  static constexpr std::array<std::pair<std::string_view, WindowOperation>, 5> kOperations = {{
      {"minimize", WindowOperation::minimize},
      {"toggle_maximize", WindowOperation::toggle_maximize},
      {"is_maximized", WindowOperation::is_maximized},
      {"close", WindowOperation::close},
      {"start_drag", WindowOperation::start_drag},
  }};
  if (auto op = string_member(message, "op")) {
    for (const auto& [name, operation] : kOperations) {
      if (*op == name) return operation;
    }
  }
  // A missing op, one that is not a string and an unlisted name such as "Minimize" all end here;
  // the comparison is exact.
  return make_error("unknown window operation");
}

}  // namespace

Result<ShellMessage> parse_shell_message(std::string_view text) {
  // The false argument turns exceptions off, so broken JSON comes back as a discarded value. Valid
  // JSON that is not an object, such as [1], is refused by the same test.
  Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    return make_error("malformed bridge message");
  }
  auto kind = string_member(message, "kind");
  if (!kind) return make_error("malformed bridge message");
  const std::string& name = *kind;
  if (name == "invoke") {
    ZV_TRY(InvokeRequest request, invoke_request_from_json(message));
    return ShellMessage(std::move(request));
  }
  if (name == "window") {
    ZV_TRY(WindowOperation operation, parse_window_operation(message));
    return ShellMessage(WindowRequest{operation});
  }
  if (name == "open") {
    auto url = string_member(message, "url");
    if (!url) return make_error("malformed bridge message");
    return ShellMessage(OpenUrlRequest{std::move(*url)});
  }
  return make_error("malformed bridge message");
}

}  // namespace zv::platform
