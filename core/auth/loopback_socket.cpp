/*
 * Runs a small TCP server on the loopback interface, one connection at a time. The pieces fit in
 * this order: open a listener, poll it with accept_connection, read once with receive_once, then
 * send_response and close_connection. A Socket owns each descriptor from the moment it is made, so
 * an early return closes it. The listener does not block, while the connections taken from it do
 * and are held to socket time-outs.
 */
#include "core/auth/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <vector>

namespace zv {
namespace {

std::string system_text(int error) {
  return std::system_category().message(error);
}

// To the socket time-out options a zero timeval means waiting without limit, so anything below 1
// ms, negative values included, is raised to 1 ms. 2500 ms becomes 2 s and 500000 microseconds.
timeval to_timeval(std::chrono::milliseconds timeout) {
  if (timeout < std::chrono::milliseconds(1)) timeout = std::chrono::milliseconds(1);
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  return tv;
}

// Errors that Linux reports from accept() for a connection that failed before
// it was taken (reset at once, for example). They belong to that connection,
// not to the listener, so they count as "nothing waiting".
bool is_connection_error(int error) {
  switch (error) {
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
    case EINTR:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Closes the descriptor held so far, then takes the other's and leaves -1 there, so that one
// descriptor is never closed twice. Without the self check the socket would close its own
// descriptor and lose it.
Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

// Gives up the descriptor without closing it; closing becomes the caller's task.
int Socket::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// The reset to -1 makes a second call do nothing. The system reuses descriptor numbers, so closing
// an old one again could hit an unrelated file.
void Socket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Result<LoopbackListener> open_loopback_listener() {
  const std::string prefix = "Не удалось открыть локальный порт: ";
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return make_error(prefix + system_text(errno));

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below finds out which.
  address.sin_port = 0;
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket.fd(), 128) != 0) {
    return make_error(prefix + system_text(errno));
  }

  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return make_error(system_text(errno));
  }
  // A connection reported by poll can be gone by the time it is accepted. A blocking accept would
  // then hang past the caller's wait.
  int flags = ::fcntl(socket.fd(), F_GETFL);
  if (flags < 0 || ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK) != 0) {
    return make_error(system_text(errno));
  }
  return LoopbackListener{std::move(socket), ntohs(bound.sin_port)};
}

Accepted accept_connection(const Socket& listener, std::chrono::milliseconds wait) {
  Accepted accepted;
  pollfd waiting{listener.fd(), POLLIN, 0};
  // poll takes a negative time-out as endless, so a negative wait is cut to 0, which only looks
  // and returns.
  int ready = ::poll(&waiting, 1, static_cast<int>(std::max<long long>(0, wait.count())));
  if (ready < 0 && errno != EINTR) {
    accepted.outcome = AcceptOutcome::failed;
    accepted.error = system_text(errno);
    return accepted;
  }
  // A time-out and an interrupted poll both leave the outcome at none_waiting, so the caller can
  // simply ask again.
  if (ready <= 0) return accepted;

  // The accepted socket is blocking: its reads wait with a time-out instead.
  int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || is_connection_error(errno)) return accepted;
    accepted.outcome = AcceptOutcome::failed;
    accepted.error = system_text(errno);
    return accepted;
  }
  accepted.outcome = AcceptOutcome::connection;
  accepted.connection = Socket(fd);
  return accepted;
}

std::string receive_once(const Socket& connection, std::size_t max_bytes,
                         std::chrono::milliseconds timeout) {
  timeval tv = to_timeval(timeout);
  if (::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return {};
  std::vector<char> buffer(max_bytes);
  ssize_t received = ::recv(connection.fd(), buffer.data(), buffer.size(), 0);
  if (received <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(received));
}

void send_response(const Socket& connection, std::string_view response,
                   std::chrono::milliseconds timeout) {
  timeval tv = to_timeval(timeout);
  ::setsockopt(connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  // send may take only part of the data, so the view shrinks by what was taken: 1000 bytes with
  // 600 sent leaves 400 for the next round. MSG_NOSIGNAL turns a vanished peer into an error
  // instead of a SIGPIPE, which by default ends the process.
  while (!response.empty()) {
    ssize_t sent = ::send(connection.fd(), response.data(), response.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) break;
    response.remove_prefix(static_cast<std::size_t>(sent));
  }
}

void close_connection(Socket connection) {
  // Half-close, then take what the client sent beyond the one receive: closing
  // with unread input resets the connection, and the browser could lose the
  // response it has not read yet.
  ::shutdown(connection.fd(), SHUT_WR);
  std::array<char, 4096> sink{};
  // Takes at most 16 times 4096, or 65536 bytes, and never waits for more, so a client that keeps
  // sending cannot hold this loop.
  for (int round = 0; round < 16; ++round) {
    if (::recv(connection.fd(), sink.data(), sink.size(), MSG_DONTWAIT) <= 0) break;
  }
  connection.close();
}

}  // namespace zv
