#include "core/transport/bridge_protocol.h"

namespace zv {

std::string dump_for_page(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<InvokeRequest> invoke_request_from_json(const Json& message) {
  if (!message.is_object()) return make_error("malformed command call: expected an object");
  auto name = message.find("name");
  if (name == message.end() || !name->is_string()) {
    return make_error("malformed command call: missing command name");
  }
  InvokeRequest request{name->get<std::string>(), Json::object()};
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    request.args = *args;
  }
  return request;
}

Result<InvokeRequest> parse_invoke_request(std::string_view body) {
  Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) return make_error("malformed command call: body is not JSON");
  return invoke_request_from_json(message);
}

std::string encode_reply(const Result<Json>& result) {
  Json envelope = Json::object();
  if (result.ok()) {
    envelope["ok"] = true;
    envelope["value"] = result.value();
  } else {
    envelope["ok"] = false;
    envelope["error"] = result.error().message;
  }
  return dump_for_page(envelope);
}

std::string encode_event(std::string_view event, const Json& payload) {
  Json envelope = Json::object();
  envelope["event"] = event;
  envelope["payload"] = payload;
  return dump_for_page(envelope);
}

}  // namespace zv
