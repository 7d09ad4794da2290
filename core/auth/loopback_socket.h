#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/app/result.h"

namespace zv {

// An owned socket descriptor, closed when it goes away.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(other.release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release();
  void close();

 private:
  int fd_ = -1;
};

// A TCP listener on 127.0.0.1 (never another interface) on a port the system
// chose, with non-blocking accepts.
struct LoopbackListener {
  Socket socket;
  std::uint16_t port = 0;
};

// Fails with "Не удалось открыть локальный порт: " and the system's text when
// the socket cannot be made, bound or put to listening; with the system's text
// alone when the port cannot be read or accepts cannot be made non-blocking.
Result<LoopbackListener> open_loopback_listener();

enum class AcceptOutcome { connection, none_waiting, failed };

struct Accepted {
  AcceptOutcome outcome = AcceptOutcome::none_waiting;
  Socket connection;  // Blocking, when outcome is connection.
  std::string error;  // When outcome is failed.
};

// Waits up to `wait` for a connection and accepts it.
Accepted accept_connection(const Socket& listener, std::chrono::milliseconds wait);

// One receive of at most `max_bytes`, waiting at most `timeout`. Empty when
// nothing came (time-out, error or a closed connection).
std::string receive_once(const Socket& connection, std::size_t max_bytes,
                         std::chrono::milliseconds timeout);

// Writes the whole response, giving up after `timeout` without progress.
void send_response(const Socket& connection, std::string_view response,
                   std::chrono::milliseconds timeout);

// Ends the connection so that the client reads everything sent before.
void close_connection(Socket connection);

inline void send_and_close(Socket connection, std::string_view response,
                           std::chrono::milliseconds timeout) {
  send_response(connection, response, timeout);
  close_connection(std::move(connection));
}

}  // namespace zv
