#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv {

// What the callback server takes from one received request.
struct CallbackRequest {
  // The second word of the request line; empty when there is none.
  std::string target;
  // True when the target begins with "/callback"; anything else (the site
  // icon, a stray probe) is answered with 204 and ignored.
  bool is_callback = false;
  std::optional<std::string> code;
  std::optional<std::string> state;
};

// Reads the request line of the received bytes (malformed input gives an empty
// or partial result, never an error).
CallbackRequest parse_callback_request(std::string_view received);

// A query value: "+" is a blank, "%" with two hexadecimal digits is that byte,
// any other "%" stays; the bytes are then read as UTF-8 with ill-formed
// sequences replaced.
std::string decode_query_value(std::string_view value);

}  // namespace zv
