/*
 * Supplies the sign-in tests with recorders, a raw loopback client and a fixture that runs the
 * auth commands against a test gateway. SetUp registers the commands, start runs one and unpacks
 * its answer into a Session, and redirect plays the browser by sending a code and state to the
 * session's port. The URL and event recorders lock a mutex on each access and return copies, so a
 * test can read them while other threads write.
 */
#include "tests/auth/auth_fixtures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

namespace zv::test {

Status RecordingOpener::open(const std::string& url) {
  std::lock_guard lock(mutex_);
  urls_.push_back(url);
  return success();
}

std::vector<std::string> RecordingOpener::urls() const {
  std::lock_guard lock(mutex_);
  return urls_;
}

void RecordingEvents::emit(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  events_.push_back(RecordedEvent{std::string(event), payload});
}

std::vector<RecordedEvent> RecordingEvents::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

int connect_raw(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // A failed connect is how wait_until_closed learns that nobody listens, so the descriptor is
  // closed first to keep repeated probes from leaking.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> send_raw(std::uint16_t port, const std::string& bytes,
                                    std::chrono::milliseconds timeout) {
  int fd = connect_raw(port);
  if (fd < 0) return std::nullopt;
  timeval tv{};
  // The timeout is split into seconds and microseconds: 1500 ms becomes tv_sec 1 and tv_usec
  // 500000. It bounds each recv on its own, not the whole exchange.
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string_view rest(bytes);
  while (!rest.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. send may take only part of the bytes, hence the loop.
    ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    // A failed send does not return early, because the server may have answered already and that
    // answer is still worth reading.
    if (sent <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  std::string answer;
  std::array<char, 4096> buffer{};
  while (true) {
    ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
    // Zero is an orderly close, a negative value a timeout or error. Either way the bytes so far
    // are kept, so a server that closes without answering yields an empty string, not nullopt.
    if (received <= 0) break;
    answer.append(buffer.data(), static_cast<std::size_t>(received));
  }
  ::close(fd);
  return answer;
}

std::optional<std::string> http_get(std::uint16_t port, const std::string& target) {
  return send_raw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nAccept: text/html\r\n\r\n");
}

bool wait_until_closed(std::uint16_t port, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int fd = connect_raw(port);
    if (fd < 0) return true;
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::map<std::string, std::string> query_of(const std::string& url) {
  std::map<std::string, std::string> query;
  std::size_t question = url.find('?');
  if (question == std::string::npos) return query;
  std::string_view rest = std::string_view(url).substr(question + 1);
  while (!rest.empty()) {
    std::size_t amp = rest.find('&');
    std::string_view piece = rest.substr(0, amp);
    std::size_t eq = piece.find('=');
    // A later key overwrites an earlier one, and a piece without an equals sign gets an empty
    // value: a=1&b&a=2 yields a=2 and an empty b.
    query[std::string(piece.substr(0, eq))] =
        eq == std::string_view::npos ? "" : std::string(piece.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return query;
}

EnvironmentLookup fixed_environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

BrowserAuthConfig SignInFixture::make_config() {
  BrowserAuthConfig config = BrowserAuthConfig::defaults();
  config.development_exchange_base = gateway.base();
  config.limits.deadline = std::chrono::seconds(20);
  config.limits.receive_timeout = std::chrono::milliseconds(400);
  // The non-ASCII device name makes the tests cover percent-encoding in the browser address.
  config.env = fixed_environment({{"COMPUTERNAME", "Мой ПК"}});
  return config;
}

// make_config is virtual and the derived fixture is complete by the time SetUp runs, so an
// override such as a shorter deadline takes effect here.
void SignInFixture::SetUp() {
  register_auth_commands(table, store, opener, events, window, make_config());
}

Result<Json> SignInFixture::call(const std::string& name, const Json& args) {
  return dispatcher.call(name, args);
}

SignInFixture::Session SignInFixture::start(const std::string& mode, const std::string& site) {
  Result<Json> info = call("start_browser_auth", Json{{"mode", mode}, {"siteUrl", site}});
  EXPECT_TRUE(info.ok()) << (info.ok() ? "" : info.error().message);
  // EXPECT does not stop the test, so a failed start returns an empty Session with port 0 instead
  // of reading a value that is not there.
  if (!info.ok()) return {};
  Session session;
  session.url = (*info)["url"].get<std::string>();
  session.state = (*info)["state"].get<std::string>();
  session.port = (*info)["port"].get<std::uint16_t>();
  session.challenge = query_of(session.url)["code_challenge"];
  return session;
}

std::optional<std::string> SignInFixture::redirect(const Session& session) {
  return redirect_with(session, gateway.issue_code(session.challenge), session.state);
}

std::optional<std::string> SignInFixture::redirect_with(const Session& session,
                                                        const std::string& code,
                                                        const std::string& state) {
  return http_get(session.port, "/callback?code=" + code + "&state=" + state);
}

}  // namespace zv::test
