#pragma once

#include <memory>
#include <string>

#include "core/app/dispatcher.h"
#include "core/app/result.h"
#include "core/transport/asset_table.h"
#include "core/transport/event_hub.h"

namespace httplib {
class Server;
}

namespace zv {

// The command table and events over HTTP for an ordinary browser on this
// machine. Binds 127.0.0.1 only, on the given port or, with 0, on one the
// system picks (a fixed port keeps the page's origin, and so its browser
// storage, across restarts). A random token,
// given once in the printed address, is exchanged for an HttpOnly,
// SameSite=Strict cookie; every request must carry it, name the loopback
// address and port in Host, and have no Origin or the server's own. Anything
// else gets 403 and runs nothing.
class LoopbackServer {
 public:
  static Result<std::unique_ptr<LoopbackServer>> create(Dispatcher& dispatcher,
                                                        const AssetTable& assets, EventHub& events,
                                                        int port = 0);
  ~LoopbackServer();

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // The address to open, with the token. Printed once for the user; never logged.
  std::string address() const;

  // Serves until stop() is called.
  Status run();
  void stop();

 private:
  LoopbackServer(Dispatcher& dispatcher, const AssetTable& assets, EventHub& events,
                 std::string token);
  void install_routes();

  Dispatcher& dispatcher_;
  const AssetTable& assets_;
  EventHub& events_;
  const std::string token_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
};

}  // namespace zv
