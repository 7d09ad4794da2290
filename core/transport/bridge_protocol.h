#pragma once

#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// One command call as the page's bridge sends it: {"name": ..., "args": {...}}.
// Absent or null args mean no arguments; the dispatcher checks the rest.
struct InvokeRequest {
  std::string name;
  Json args;
};

// Deepest nesting of arrays and objects a call may have. Deeper input is
// refused before it is parsed, so hostile bodies cannot exhaust the stack in
// code that walks the value recursively.
inline constexpr std::size_t kMaxJsonDepth = 256;

// True when the text nests arrays and objects deeper than `max_depth` (the
// outermost array or object is level 1); brackets inside strings do not count.
bool json_nesting_exceeds(std::string_view text, std::size_t max_depth);

// Parses JSON text from outside, refusing nesting beyond kMaxJsonDepth.
Result<Json> parse_untrusted_json(std::string_view text);

Result<InvokeRequest> parse_invoke_request(std::string_view body);

// The page's session exchange, {"token": "..."}: the address token.
Result<std::string> parse_session_exchange(std::string_view body);
Result<InvokeRequest> invoke_request_from_json(const Json& message);

// The reply envelope both transports send back: {"ok":true,"value":...} or
// {"ok":false,"error":"text"}. The page's bridge resolves with the value or
// rejects with the error text itself, a plain string.
std::string encode_reply(const Result<Json>& result);

// One event as the page's bridge receives it: {"event": ..., "payload": ...}.
std::string encode_event(std::string_view event, const Json& payload);

// Serialises JSON for the page; text that is not valid UTF-8 is replaced
// rather than failing, so a reply always reaches the page.
std::string dump_for_page(const Json& value);

}  // namespace zv
