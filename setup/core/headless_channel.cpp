/*
 * Reads requests line by line, hands them to the dispatcher and writes the answers as JSON lines.
 * Replies and events share one output stream and meet in write_line, whose mutex keeps lines from
 * different threads whole. An exit request is an atomic code that the reading loop checks after a
 * dispatch.
 */
#include "setup/core/headless_channel.h"

#include <istream>
#include <ostream>
#include <string>

namespace zv::setup {

void HeadlessChannel::write_line(const Json& line) {
  // Indent -1 keeps the JSON on one line, and invalid UTF-8 is replaced, where the default handler
  // would throw.
  std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::lock_guard lock(out_mutex_);
  out_ << text << '\n';
  out_.flush();
}

void HeadlessChannel::emit(std::string_view event, const Json& payload) {
  Json line = Json::object();
  line["event"] = event;
  line["payload"] = payload;
  write_line(line);
}

std::optional<int> HeadlessChannel::serve(std::istream& in, Dispatcher& dispatcher) {
  std::string text;
  while (std::getline(in, text)) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    // Text that does not parse becomes a discarded value, which is no object, so it gets the error
    // reply below with a null id.
    Json request = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    Json id = request.is_object() && request.contains("id") ? request["id"] : Json(nullptr);
    if (!request.is_object() || !request.contains("command") || !request["command"].is_string()) {
      Json reply = {{"id", id},
                    {"ok", false},
                    {"error",
                     "invalid request: expected an object "
                     "with a command name"}};
      write_line(reply);
      continue;
    }
    Json args = request.contains("args") ? request["args"] : Json::object();
    // The callback holds its own copy of id, so the reply does not depend on this iteration's
    // locals.
    dispatcher.dispatch(request["command"].get<std::string>(), args,
                        [this, id](Result<Json> result) {
                          Json reply = Json::object();
                          reply["id"] = id;
                          reply["ok"] = result.ok();
                          if (result.ok()) {
                            reply["value"] = std::move(result).value();
                          } else {
                            reply["error"] = std::move(result).error().message;
                          }
                          write_line(reply);
                        });
    // Negative means no exit was requested. Blank and invalid lines continue past this check.
    if (int code = exit_code_.load(); code >= 0) return code;
  }
  return std::nullopt;
}

}  // namespace zv::setup
