#pragma once

#include <chrono>
#include <string>

#include "core/app/services.h"
#include "core/auth/browser_auth_store.h"
#include "core/auth/loopback_socket.h"

namespace zv {

inline constexpr const char* kAuthCallbackEvent = "zelvorant-auth-callback";

// The limits of one callback server.
struct CallbackServerLimits {
  // The server ends this long after it starts, whatever happens.
  std::chrono::milliseconds deadline{std::chrono::seconds(300)};
  // While idle the server checks every this often whether its sign-in is
  // still the one in progress.
  std::chrono::milliseconds idle_round{80};
  // One request is one receive of at most this many bytes...
  std::size_t max_request_bytes = 8192;
  // ...waiting at most this long, counted from the connection's accept.
  std::chrono::milliseconds receive_timeout{3000};
  // The longest a code exchange may take; never past the deadline.
  std::chrono::milliseconds exchange_timeout{std::chrono::seconds(30)};
};

// One sign-in's callback server: what it listens on and what it checks.
struct CallbackServerTask {
  LoopbackListener listener;
  std::string state;
  std::string verifier;
  std::string exchange_url;
};

// Serves the browser's redirect to /callback until the sign-in completes, is
// cancelled or replaced, the deadline passes, or accepting fails. Connections
// wait for their request side by side (each up to the receive timeout), so
// silent ones cannot hold up the real callback; a callback with an empty or
// missing code is refused without an exchange. Malformed requests are answered (or dropped) and the
// server goes on. On success the result is stored, the event is emitted and
// the window is brought forward. The listener is closed when this returns.
// `events` and `window` are called from this thread.
void run_callback_server(CallbackServerTask task, const CallbackServerLimits& limits,
                         BrowserAuthStore& store, EventSink& events, WindowActivator& window);

}  // namespace zv
