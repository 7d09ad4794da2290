/*
 * Translates between the page's JSON text and the core's types. Incoming text goes through
 * parse_untrusted_json(), which checks depth and then syntax, before the shape of the message is
 * checked. Outgoing replies and events are wrapped in an envelope and written by dump_for_page().
 * Malformed text or a wrong shape comes back as an error Result rather than an exception.
 */
#include "core/transport/bridge_protocol.h"

namespace zv {

std::string dump_for_page(const Json& value) {
  // The -1 asks for compact output on one line. With the default handler, dump() would throw on
  // invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<InvokeRequest> invoke_request_from_json(const Json& message) {
  if (!message.is_object()) return make_error("malformed command call: expected an object");
  auto name = message.find("name");
  if (name == message.end() || !name->is_string()) {
    return make_error("malformed command call: missing command name");
  }
  InvokeRequest request{name->get<std::string>(), Json::object()};
  // Only null is treated like absent args; another wrong type, such as an array, is passed on
  // unchanged.
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    request.args = *args;
  }
  return request;
}

// A single pass without recursion, so deep input costs no stack here. It does not validate: "[}"
// merely counts up and down, and the parser rejects it later.
bool json_nesting_exceeds(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and expose its brackets to counting.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        // With max_depth 2, "[[1]]" passes and the third bracket of "[[[" returns true.
        if (++depth > max_depth) return true;
        break;
      case ']':
      case '}':
        // The counter is unsigned; without this test a stray closing bracket would wrap it to a
        // huge value.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

Result<Json> parse_untrusted_json(std::string_view text) {
  if (json_nesting_exceeds(text, kMaxJsonDepth)) {
    return make_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  }
  // The last argument turns exceptions off, so a syntax error yields a discarded value instead.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return make_error("not JSON");
  return value;
}

Result<InvokeRequest> parse_invoke_request(std::string_view body) {
  auto message = parse_untrusted_json(body);
  if (!message.ok()) {
    return make_error("malformed command call: body is " + message.error().message);
  }
  return invoke_request_from_json(*message);
}

Result<std::string> parse_session_exchange(std::string_view body) {
  auto message = parse_untrusted_json(body);
  if (!message.ok())
    return make_error("malformed session request: body is " + message.error().message);
  // For a non-object, end() merely gives the iterator a value; the next line tests is_object()
  // first and rejects the message.
  auto token = message->is_object() ? message->find("token") : message->end();
  if (!message->is_object() || token == message->end() || !token->is_string()) {
    return make_error("malformed session request: missing token");
  }
  return token->get<std::string>();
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
