// libFuzzer target over everything the studio decodes from a local client
// before a command runs: the loopback transport's routing, its command calls
// and session exchanges, the argument accessors the commands decode with,
// asset paths, and the sign-in listener's callback requests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/arguments.h"
#include "core/auth/callback_request.h"
#include "core/transport/asset_table.h"
#include "core/transport/bridge_protocol.h"
#include "core/transport/request_checks.h"

namespace {

void decode_arguments(const zv::InvokeRequest& call) {
  if (!call.args.is_object()) return;
  zv::Arguments args(call.name, call.args);
  for (const char* name : {"path", "root", "filePath", "project", "session", "message"}) {
    (void)args.text(name);
    (void)args.optional_text(name);
    auto record = args.object(name);
    if (!record.ok()) continue;
    zv::RecordReader reader(args, name, *record);
    for (const char* member : {"id", "name", "path", "pinned", "created_at", "content"}) {
      (void)reader.text(member);
      (void)reader.optional_text(member);
      (void)reader.integer(member);
      (void)reader.boolean(member);
      (void)reader.has(member);
    }
  }
  (void)zv::json_type_name(call.args);
  (void)zv::dump_for_page(call.args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // The request line's method and target, as the server routes them.
  std::string_view line = input.substr(0, input.find('\n'));
  std::size_t space = line.find(' ');
  std::string_view method = line.substr(0, space);
  std::string_view target = space == std::string_view::npos ? "" : line.substr(space + 1);
  target = target.substr(0, target.find(' '));
  (void)zv::route_for(method, target);
  (void)zv::asset_path_for_url_path(target);
  (void)zv::host_matches(line, 41234);
  (void)zv::origin_allowed(line, 41234);

  if (auto call = zv::parse_invoke_request(input); call.ok()) decode_arguments(*call);
  (void)zv::parse_session_exchange(input);
  (void)zv::json_nesting_exceeds(input, zv::kMaxJsonDepth);

  zv::CallbackRequest callback = zv::parse_callback_request(input);
  (void)callback;
  return 0;
}
