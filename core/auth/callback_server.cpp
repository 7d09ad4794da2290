#include "core/auth/callback_server.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "core/app/log.h"
#include "core/auth/callback_request.h"
#include "core/auth/callback_responses.h"
#include "core/auth/code_exchange.h"
#include "core/auth/pkce.h"

namespace zv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

enum class Served { keep_waiting, finished };

// Connections accepted but not yet readable. Each waits at most the receive
// timeout, all at once, so silent connections cannot queue the real
// callback behind them; beyond this many, the oldest is dropped.
constexpr std::size_t kMaxWaitingConnections = 32;

struct WaitingConnection {
  Socket socket;
  Clock::time_point deadline;
};

milliseconds remaining_until(Clock::time_point deadline) {
  return std::max(milliseconds(0),
                  std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

Served serve_connection(Socket connection, const CallbackServerTask& task,
                        const CallbackServerLimits& limits, Clock::time_point deadline,
                        BrowserAuthStore& store, EventSink& events, WindowActivator& window) {
  const milliseconds io_timeout = std::min(limits.receive_timeout, remaining_until(deadline));
  std::string received = receive_once(connection, limits.max_request_bytes, io_timeout);
  if (received.empty()) return Served::keep_waiting;

  CallbackRequest request = parse_callback_request(received);
  if (!request.is_callback) {
    send_and_close(std::move(connection), no_content_response(), limits.receive_timeout);
    return Served::keep_waiting;
  }
  // An empty code is no code: nothing to exchange.
  if (!request.code || request.code->empty() || !request.state ||
      !constant_time_equal(*request.state, task.state)) {
    send_and_close(std::move(connection), invalid_state_response(), limits.receive_timeout);
    return Served::keep_waiting;
  }

  ExchangeRequest exchange;
  exchange.url = task.exchange_url;
  exchange.code = std::move(*request.code);
  exchange.verifier = task.verifier;
  exchange.timeout = std::min(limits.exchange_timeout, remaining_until(deadline));
  exchange.abandoned = [&store, &task] { return !store.is_pending(task.state); };
  Result<ExchangedToken> exchanged = exchange_code(exchange);
  if (!exchanged.ok()) {
    // The reason stays in the diagnostic log; the browser gets a fixed text.
    log_warning("browser sign-in: code exchange failed: " + exchanged.error().message);
    send_and_close(std::move(connection), exchange_failed_response(), limits.receive_timeout);
    return Served::keep_waiting;
  }

  BrowserAuthResult result{task.state, std::move(exchanged->token), std::move(exchanged->name)};
  Json payload = to_json(result);
  if (!store.complete(std::move(result))) {
    // Cancelled or replaced while the exchange ran: this sign-in is over and
    // must not overwrite the newer one.
    send_and_close(std::move(connection), invalid_state_response(), limits.receive_timeout);
    return Served::finished;
  }
  send_response(connection, signed_in_response(), limits.receive_timeout);
  log_info("browser sign-in: completed");
  events.emit(kAuthCallbackEvent, payload);
  window.bring_to_front();
  // Closed last: once the browser sees the end, the interface has been told.
  close_connection(std::move(connection));
  return Served::finished;
}

}  // namespace

void run_callback_server(CallbackServerTask task, const CallbackServerLimits& limits,
                         BrowserAuthStore& store, EventSink& events, WindowActivator& window) {
  const Clock::time_point deadline = Clock::now() + limits.deadline;
  log_info("browser sign-in: waiting on 127.0.0.1:" + std::to_string(task.listener.port));
  std::deque<WaitingConnection> waiting;
  while (true) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      log_info("browser sign-in: time is up");
      break;
    }
    if (!store.is_pending(task.state)) break;  // Cancelled, completed or replaced.
    // Connections that stayed silent for the receive timeout are closed unanswered.
    std::erase_if(waiting, [&](const WaitingConnection& c) { return c.deadline <= now; });

    milliseconds wait = std::min(limits.idle_round, remaining_until(deadline));
    for (const auto& c : waiting) wait = std::min(wait, remaining_until(c.deadline));
    std::vector<pollfd> fds;
    fds.push_back({task.listener.socket.fd(), POLLIN, 0});
    for (const auto& c : waiting) fds.push_back({c.socket.fd(), POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    if (ready <= 0) continue;

    // Serve what became readable; then take a new connection.
    Served served = Served::keep_waiting;
    for (std::size_t i = fds.size() - 1; i >= 1 && served == Served::keep_waiting; --i) {
      if (fds[i].revents == 0) continue;
      Socket connection = std::move(waiting[i - 1].socket);
      waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i - 1));
      served =
          serve_connection(std::move(connection), task, limits, deadline, store, events, window);
    }
    if (served == Served::finished) break;
    if (fds[0].revents == 0) continue;
    Accepted accepted = accept_connection(task.listener.socket, milliseconds(0));
    if (accepted.outcome == AcceptOutcome::failed) {
      log_warning("browser sign-in: accepting failed: " + accepted.error);
      break;
    }
    if (accepted.outcome == AcceptOutcome::none_waiting) continue;
    if (waiting.size() == kMaxWaitingConnections) waiting.pop_front();
    waiting.push_back({std::move(accepted.connection),
                       Clock::now() + std::min(limits.receive_timeout, remaining_until(deadline))});
  }
  task.listener.socket.close();
}

}  // namespace zv
