/*
 * Walks the arguments once from left to right and fills a StudioOptions, so a repeated option
 * keeps its last value. A bad port or a missing value ends parsing with an error, while an unknown
 * argument is passed over.
 */
#include "core/app/command_line.h"

#include <charconv>

namespace zv {
namespace {

Result<int> parse_port(const std::string& text) {
  int port = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, port);
  // rest != end refuses trailing text such as "80a", and from_chars reports values too large for
  // int, so nothing wraps into range.
  if (text.empty() || error != std::errc() || rest != end || port < 1 || port > 65535) {
    return make_error("--port needs a number from 1 to 65535, not \"" + text + "\"");
  }
  return port;
}

}  // namespace

Result<StudioOptions> parse_studio_command_line(const std::vector<std::string>& arguments) {
  StudioOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--serve") {
      options.serve = true;
    } else if (argument == "--new-address") {
      options.new_address = true;
    } else if (argument == "--port") {
      if (i + 1 == arguments.size()) return make_error("--port needs a number from 1 to 65535");
      // ++i consumes the value so that the loop does not read it as an option.
      ZV_TRY(options.port, parse_port(arguments[++i]));
    } else if (argument.starts_with("--port=")) {
      ZV_TRY(options.port, parse_port(argument.substr(7)));
    } else if (argument == "--gateway") {
      if (i + 1 == arguments.size()) return make_error("--gateway needs an address");
      options.gateway_url = arguments[++i];
    } else if (argument.starts_with("--gateway=")) {
      options.gateway_url = argument.substr(10);
    } else if (argument == "--automation") {
      options.automation = true;
    }
  }
  return options;
}

}  // namespace zv
