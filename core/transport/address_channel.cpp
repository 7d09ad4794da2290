/*
 * Serves fresh addresses over a unix socket and holds the client side that asks for one. open()
 * prepares the socket and starts a thread in serve(), which sleeps until a client connects or the
 * stop pipe has something to read. Each accepted client of the same user gets one line, either an
 * address or a text starting with "error: ", and is then disconnected. request_new_address() reads
 * that line and turns the prefixed form back into an error, so both ends must agree on the newline
 * and the prefix.
 */
#include "core/transport/address_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv {

namespace {

// Limits each wait for data, not the whole exchange; a reply that arrives in pieces starts the
// wait again.
constexpr int kReplyTimeoutMs = 5000;

std::string system_text(int error) {
  return std::strerror(error);
}

Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating null must fit as well, so a path as long as the array is already refused; with
  // Linux's 108 bytes the longest path has 107.
  if (text.size() >= sizeof address.sun_path) {
    return make_error("the path of the address socket is too long: " + text);
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Only a process of the user who runs the studio may have an address.
bool peer_is_same_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel supplies these credentials, so the peer cannot choose them. If they cannot be read,
  // the peer counts as another user.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return credentials.uid == geteuid();
}

void write_all(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // send() may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone into an error return; otherwise SIGPIPE could end the process.
    ssize_t written = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    sent += static_cast<std::size_t>(written);
  }
}

}  // namespace

std::filesystem::path address_channel_path(const std::filesystem::path& data_folder) {
  return data_folder / "serve.sock";
}

Result<std::unique_ptr<AddressChannel>> AddressChannel::open(const std::filesystem::path& path,
                                                             MintAddress mint) {
  // The length is checked first, so a path that cannot be used fails before an existing file there
  // is removed.
  ZV_TRY(sockaddr_un address, socket_address(path));
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return make_error("cannot open the address socket: " + system_text(errno));
  ::unlink(path.c_str());
  // The data folder is private (0700), so nobody else can reach the socket
  // in the moment before its own mode is set.
  int bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int bind_error = errno;
  // Each step runs only if the one before succeeded, so when bind went well, errno belongs to
  // chmod or listen.
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || listen(listener, 16) != 0) {
    int error = bound != 0 ? bind_error : errno;
    ::close(listener);
    return make_error("cannot listen on " + path.string() + ": " + system_text(error));
  }
  // serve() waits without a timeout; this pipe is how the destructor wakes it.
  int stop_pipe[2];
  if (pipe2(stop_pipe, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(listener);
    ::unlink(path.c_str());
    return make_error("cannot open the address socket: " + system_text(error));
  }
  std::unique_ptr<AddressChannel> channel(
      new AddressChannel(path, listener, stop_pipe[0], stop_pipe[1], std::move(mint)));
  // The thread starts last, when all the members it uses are set. Its raw pointer stays valid
  // because the destructor joins the thread before the object goes away.
  channel->thread_ = std::thread([raw = channel.get()] { raw->serve(); });
  return channel;
}

AddressChannel::AddressChannel(std::filesystem::path path, int listener, int stop_read,
                               int stop_write, MintAddress mint)
    : path_(std::move(path)),
      listener_(listener),
      stop_read_(stop_read),
      stop_write_(stop_write),
      mint_(std::move(mint)) {}

AddressChannel::~AddressChannel() {
  // The value of the byte does not matter, since serve() stops as soon as the pipe's read end
  // reports anything.
  char byte = 0;
  (void)::write(stop_write_, &byte, 1);
  // Joining comes before closing, because the thread still uses these descriptors. If an address
  // is being minted, this waits until that client has been answered.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
  ::close(stop_read_);
  ::close(stop_write_);
  ::unlink(path_.c_str());
}

void AddressChannel::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is looked at before the listener, so connections still waiting are not
    // answered once a stop is requested.
    if (fds[1].revents != 0) return;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (peer_is_same_user(client)) {
      // Runs on the channel's own thread, so the callback must be fit to be called from there.
      // Clients are handled one at a time, and a slow callback delays the next one.
      auto address = mint_();
      write_all(client,
                address.ok() ? *address + "\n" : "error: " + address.error().message + "\n");
    }
    ::close(client);
  }
}

Result<std::string> request_new_address(const std::filesystem::path& socket_path) {
  ZV_TRY(sockaddr_un address, socket_address(socket_path));
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return make_error("cannot open a socket: " + system_text(errno));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    ::close(fd);
    return make_error("no studio is serving the interface for this data folder (" +
                      socket_path.string() + ": " + system_text(error) + ")");
  }
  std::string reply;
  char buffer[512];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kReplyTimeoutMs) <= 0) break;
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
    // One line is the whole reply. The size limit bounds a peer that sends no newline: at most
    // 4096 + 512 = 4608 bytes are held.
    if (reply.find('\n') != std::string::npos || reply.size() > 4096) break;
  }
  ::close(fd);
  auto end = reply.find('\n');
  // Without the newline the reply may be cut short, so a partial address is not returned.
  if (end == std::string::npos) return make_error("the running studio gave no address");
  reply.resize(end);
  // The prefix is 7 characters long, so substr(7) leaves just the message written by serve().
  if (reply.starts_with("error: ")) return make_error(reply.substr(7));
  return reply;
}

}  // namespace zv
