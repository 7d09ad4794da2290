#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "core/app/dispatcher.h"
#include "core/app/result.h"
#include "core/transport/asset_table.h"
#include "core/transport/event_hub.h"
#include "core/transport/session_keys.h"

namespace zv {

// Limits of the loopback transport, applied while a request is read.
struct LoopbackLimits {
  // Request line and headers must fit in this per-connection buffer; a longer
  // line or header block gets 414 or 431 and nothing more is read.
  std::size_t connection_memory = std::size_t{32} * 1024;
  // A command call's body: room for the largest project file the editor
  // writes (2 MiB), even with every character escaped. Declared larger: 413
  // before any of it is read; a chunked body that grows past it ends the
  // connection. A body never holds more memory than this.
  std::size_t max_command_body = std::size_t{16} * 1024 * 1024;
  // Open connections at once; the process's descriptor limit is raised to fit.
  unsigned max_connections = 2048;
  // A connection that sends or takes nothing for this long is closed.
  unsigned idle_timeout_seconds = 30;
};

// The command table and events over HTTP for an ordinary browser on this
// machine. Binds 127.0.0.1 only, on the given port or, with 0, on one the
// system picks (a fixed port keeps the page's origin, and so its browser
// storage, across restarts).
//
// One event-loop thread reads every request, so slow or idle connections
// cost a descriptor and a small buffer, never a thread. Commands run on a
// thread of their own (event-thread commands, one at a time) or on the worker
// pool; the connection waits suspended and its reply is sent when the command
// ends, so a command that never ends holds nothing but its own connection.
//
// Credentials: see SessionKeys. The printed address carries a single-use
// token that the page trades for a session secret sent in a header.
class LoopbackServer {
 public:
  static Result<std::unique_ptr<LoopbackServer>> create(Dispatcher& dispatcher,
                                                        const AssetTable& assets, EventHub& events,
                                                        int port = 0, LoopbackLimits limits = {});
  ~LoopbackServer();

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // The first address to open, with its single-use token. Printed once for
  // the user; never logged.
  const std::string& address() const { return first_address_; }
  // A further single-use address for another tab or browser.
  Result<std::string> new_address();

  // Serves until stop() is called (the server answers from create() on).
  Status run();
  // Answers calls still running with an error, ends the event streams and
  // closes every connection. Safe to call more than once, from any thread.
  void stop();

  struct Impl;

 private:
  LoopbackServer() = default;

  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::string first_address_;
  std::mutex run_mutex_;
  std::condition_variable stopped_signal_;
  bool stopped_ = false;
};

}  // namespace zv
