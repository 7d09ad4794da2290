#pragma once

#include <atomic>
#include <iosfwd>
#include <mutex>
#include <optional>

#include "core/app/dispatcher.h"
#include "core/app/services.h"

namespace zv::setup {

// A command channel without a window: one JSON request per line on the input,
//   {"id": 1, "command": "get_installer_context", "args": {}}
// one JSON line per reply and per event on the output,
//   {"id": 1, "ok": true, "value": ...}   {"id": 1, "ok": false, "error": "..."}
//   {"event": "install-progress", "payload": {...}}
// Used to drive the installer from scripts and end-to-end tests until the wizard
// window exists.
class HeadlessChannel final : public EventSink {
 public:
  explicit HeadlessChannel(std::ostream& out) : out_(out) {}

  void emit(std::string_view event, const Json& payload) override;

  // Records an exit request (finish_and_exit); the loop ends after the reply.
  void request_exit(int code) { exit_code_.store(code); }

  // Serves requests until the input ends or an exit is requested. Returns the
  // exit code to end with, or nullopt when the input ended.
  std::optional<int> serve(std::istream& in, Dispatcher& dispatcher);

 private:
  void write_line(const Json& line);

  std::ostream& out_;
  std::mutex out_mutex_;
  std::atomic<int> exit_code_{-1};
};

}  // namespace zv::setup
