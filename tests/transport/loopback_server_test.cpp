/*
 * Tests the loopback server over real TCP connections, with requests written out byte by byte so
 * that malformed, partial and hostile ones can be sent. The fixture registers small commands,
 * starts the server on a free port and trades the address token for a session secret, which later
 * calls carry in a header. Tests then check who is let in, what the page and commands receive, and
 * that long commands, oversized input or stalled clients do not stop others. Commands on the
 * "block" path wait on a shared gate, so a test decides when they end.
 */
#include "core/transport/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/transport/test_assets.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int connect_loopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // Without this limit, a server that neither answers nor closes would hang the test run; with it
  // recv fails after five seconds.
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

void send_text(int fd, std::string_view text) {
  while (!text.empty()) {
    // The server may close while a large request is still being sent. MSG_NOSIGNAL turns the
    // SIGPIPE that would end the test process into an error return.
    ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    // Giving up quietly is fine here: the server may already have answered, and callers judge by
    // what they read back.
    if (sent <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Reads until the server closes, five seconds pass without a byte, or
// `until` appears.
std::string read_answer(int fd, const std::string& until = "") {
  std::string answer;
  char buffer[4096];
  while (true) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // Zero means the server closed and a negative value means a timeout or an error. Both hand
    // back what has arrived so far.
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
    // The search covers the whole answer, not just the last piece, so a marker split between two
    // reads is still found.
    if (!until.empty() && answer.find(until) != std::string::npos) break;
  }
  return answer;
}

// Sends one raw HTTP request and reads the answer.
std::string raw_request(int port, const std::string& request, const std::string& until = "") {
  int fd = connect_loopback(port);
  // An empty answer gives status 0 in status_of, so a failed connection shows up as a failed check
  // in the caller.
  if (fd < 0) return "";
  send_text(fd, request);
  std::string answer = read_answer(fd, until);
  close(fd);
  return answer;
}

// "HTTP/1.1 " is 9 characters and the code takes the next 3, hence the minimum of 12. Anything
// shorter gives 0, which equals no real status.
int status_of(const std::string& answer) {
  if (answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

// Splits at the first blank line and returns the rest as sent, without undoing any transfer or
// content encoding.
std::string body_of(const std::string& answer) {
  auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

// Holds commands until opened; opening twice is fine.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    // The lock is released first, so the woken threads can take the mutex at once.
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    // The condition lets a thread that arrives after open() pass at once, and sends one that woke
    // for no reason back to waiting. The gate never closes again.
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

std::string token_of(const std::string& address) {
  // The 6 is the length of "token=". Everything after it is taken, so the token has to be the last
  // thing in the address.
  return address.substr(address.find("token=") + 6);
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  // SetUp reads this when it creates the server, so a derived fixture can change the limits by
  // overriding it.
  virtual LoopbackLimits limits() const { return {}; }

  void SetUp() override {
    table_.add("count", RunsOn::event_thread, [this](const Arguments&) -> Result<Job> {
      // The count goes up inside the job, so runs_ tells how many commands really ran, not how
      // many were decoded. The first run answers 1.
      return Job([this]() -> Result<Json> { return Json(++runs_); });
    });
    table_.add("echo", RunsOn::event_thread, [](const Arguments& args) -> Result<Job> {
      // A missing or mistyped "text" returns the error here, before there is a job. The job keeps
      // its own copy of the text and does not depend on args.
      ZV_TRY(std::string text, args.text("text"));
      return Job([text]() -> Result<Json> { return Json(text); });
    });
    table_.add("fail", RunsOn::event_thread, [](const Arguments&) -> Result<Job> {
      return Job([]() -> Result<Json> { return make_error("Ошибка чтения файла: нет доступа"); });
    });
    table_.add("slow", RunsOn::worker, [](const Arguments&) -> Result<Job> {
      return Job([]() -> Result<Json> {
        // The pause makes the result arrive after the handler has returned, so the reply has to be
        // sent later from a worker's result.
        std::this_thread::sleep_for(30ms);
        return Json("done");
      });
    });
    // A worker command that runs until the test lets it end.
    table_.add("block", RunsOn::worker, [this](const Arguments&) -> Result<Job> {
      return Job([this]() -> Result<Json> {
        // Counted before waiting, so a test can watch blocked_ to know when the commands are
        // really running.
        ++blocked_;
        release_.wait();
        return Json("released");
      });
    });
    ::testing::internal::CaptureStderr();
    // Port 0 lets the system pick a free port, so parallel test runs do not collide; the number is
    // read back below. Capturing stderr has already begun, so start-up messages are checked as
    // well.
    auto server = LoopbackServer::create(dispatcher_, assets_.table(), events_, 0, limits());
    ASSERT_TRUE(server.ok()) << server.error().message;
    server_ = std::move(server).value();
    port_ = server_->port();
    token_ = token_of(server_->address());
    // This spends the printed token: tests begin with a token_ that is used up and a secret_ that
    // works.
    secret_ = exchange(token_);
    // A refused exchange gives an empty string, so this also stops the test when no secret was
    // obtained.
    ASSERT_EQ(secret_.size(), 64u);
  }

  void TearDown() override {
    // Lets commands still waiting in "block" finish, even when a test returned early on a failed
    // assertion.
    release_.open();
    // Stopping comes before the captured log is read, so lines written during shutdown are
    // searched too.
    server_->stop();
    // No token or secret ever reaches the log.
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(token_), std::string::npos) << log;
    EXPECT_EQ(log.find(secret_), std::string::npos) << log;
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string credential() const { return "X-Zelvorant-Session: " + secret_ + "\r\n"; }

  std::string get(const std::string& path, const std::string& extra_headers) {
    // "Connection: close" makes the server end the connection after its answer. Otherwise
    // read_answer would wait for more bytes until its timeout.
    return raw_request(port_, "GET " + path + " HTTP/1.1\r\nHost: " + host() +
                                  "\r\nConnection: close\r\n" + extra_headers + "\r\n");
  }

  // The Host header is left to the caller, so tests can send a wrong one; only the length and the
  // connection header are added here.
  std::string post(const std::string& path, const std::string& body, const std::string& headers) {
    return raw_request(port_, "POST " + path + " HTTP/1.1\r\n" + headers +
                                  "Content-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
  }

  std::string invoke(const std::string& body) {
    return post("/__zv/invoke", body,
                "Host: " + host() + "\r\n" + credential() + "Content-Type: application/json\r\n");
  }

  // The page's exchange of an address token; the secret, or "" when refused.
  std::string exchange(const std::string& token) {
    std::string answer = post("/__zv/session", R"({"token":")" + token + R"("})",
                              "Host: " + host() + "\r\nContent-Type: application/json\r\n");
    if (status_of(answer) != 200) return "";
    return Json::parse(body_of(answer)).at("secret").get<std::string>();
  }

  // Declared in order of use: dispatcher_ is built on table_ and pool_, and server_ takes the
  // dispatcher, assets and events, so it is destroyed before all of them.
  testing::TestAssets assets_{{{"index.html", "text/html; charset=utf-8",
                                "<!doctype html><html><head><title>t</title></head></html>"},
                               {"assets/app.js", "text/javascript", "console.log(1)"}}};
  CommandTable table_;
  WorkerPool pool_;
  Dispatcher dispatcher_{table_, pool_};
  EventHub events_;
  std::unique_ptr<LoopbackServer> server_;
  std::atomic<int> runs_ = 0;
  std::atomic<int> blocked_ = 0;
  Gate release_;
  int port_ = 0;
  std::string token_;
  std::string secret_;
};

TEST_F(LoopbackServerTest, RefusesEveryRequestThatFailsTheChecksAndRunsNothing) {
  const std::string count = R"({"name":"count"})";
  const std::string json = "Content-Type: application/json\r\n";
  // The neighbouring port, or 1 when port_ is 65535, since 65536 is not a port.
  const std::string other_port = "127.0.0.1:" + std::to_string(port_ == 65535 ? 1 : port_ + 1);
  struct Case {
    const char* what;
    std::string headers;
    std::string body;
  };
  // Apart from the cross-site form post, each row breaks one condition and keeps the others valid.
  // The "foreign host" row, for example, has the right secret and content type, so only the host
  // check can refuse it.
  const Case cases[] = {
      {"no secret", "Host: " + host() + "\r\n" + json, count},
      {"unknown secret",
       "Host: " + host() + "\r\nX-Zelvorant-Session: " + std::string(64, '0') + "\r\n" + json,
       count},
      {"the spent address token as secret",
       "Host: " + host() + "\r\nX-Zelvorant-Session: " + token_ + "\r\n" + json, count},
      // What a browser sends by itself never counts, whatever its value.
      {"the secret as a cookie",
       "Host: " + host() + "\r\nCookie: zv_session=" + secret_ + "\r\n" + json, count},
      {"foreign host", "Host: evil.example:" + std::to_string(port_) + "\r\n" + credential() + json,
       count},
      {"right host, other port", "Host: " + other_port + "\r\n" + credential() + json, count},
      {"origin of another site",
       "Host: " + host() + "\r\n" + credential() + "Origin: https://evil.example\r\n" + json,
       count},
      {"another local server's page",
       "Host: " + host() + "\r\n" + credential() + "Origin: " + "http://" + other_port + "\r\n" +
           json,
       count},
      {"cross-site form post",
       "Host: " + host() +
           "\r\nOrigin: https://evil.example\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\n",
       "name=count"},
      {"text/plain post with the secret",
       "Host: " + host() + "\r\n" + credential() + "Content-Type: text/plain\r\n", count},
  };
  for (const auto& c : cases) {
    std::string answer = post("/__zv/invoke", c.body, c.headers);
    EXPECT_EQ(status_of(answer), 403) << c.what << "\n" << answer;
  }
  // Browsers send OPTIONS before a cross-origin call with a custom header or a JSON body. A
  // refusal here keeps them from sending the call itself.
  EXPECT_EQ(status_of(raw_request(port_, "OPTIONS /__zv/invoke HTTP/1.1\r\nHost: " + host() +
                                             "\r\nOrigin: http://" + other_port +
                                             "\r\nConnection: close\r\n\r\n")),
            403);
  EXPECT_EQ(status_of(get("/__zv/events", "Cookie: zv_session=" + secret_ + "\r\n")), 403);
  EXPECT_EQ(status_of(get("/", "Origin: https://evil.example\r\n")), 403);
  EXPECT_EQ(status_of(raw_request(port_, "GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n")), 403);
  // A 403 alone would not prove that the command was held back; the counter does.
  EXPECT_EQ(runs_, 0);

  // The same command with everything in order runs, so the refusals above were not caused by a
  // broken command or helper.
  EXPECT_EQ(body_of(invoke(count)), R"({"ok":true,"value":1})");
  EXPECT_EQ(runs_, 1);
}

TEST_F(LoopbackServerTest, EachAddressTokenIsExchangedOnceForItsOwnSecret) {
  EXPECT_EQ(server_->address(), "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_);
  // The printed address was spent by SetUp: a second use is refused.
  std::string again = post("/__zv/session", R"({"token":")" + token_ + R"("})",
                           "Host: " + host() + "\r\nContent-Type: application/json\r\n");
  EXPECT_EQ(status_of(again), 403);
  EXPECT_EQ(body_of(again), "this address was already used or is not valid");

  // A new address can be minted while the server runs, and doing so leaves the existing secret
  // valid.
  auto fresh = server_->new_address();
  ASSERT_TRUE(fresh.ok());
  std::string other_secret = exchange(token_of(*fresh));
  EXPECT_EQ(other_secret.size(), 64u);
  EXPECT_NE(other_secret, secret_);
  // The second exchange of the same token gives the empty string, which means refused.
  EXPECT_EQ(exchange(token_of(*fresh)), "");
  // Both tabs' secrets work side by side.
  EXPECT_EQ(body_of(invoke(R"({"name":"count"})")), R"({"ok":true,"value":1})");
  std::string from_other_tab = post("/__zv/invoke", R"({"name":"count"})",
                                    "Host: " + host() + "\r\nX-Zelvorant-Session: " + other_secret +
                                        "\r\nContent-Type: application/json\r\n");
  // Both tabs reach the same counter, so 2 shows that the first tab's call and this one each ran
  // once.
  EXPECT_EQ(body_of(from_other_tab), R"({"ok":true,"value":2})");
  // The exchange answer is never cached and sets no cookie.
  EXPECT_EQ(again.find("Set-Cookie"), std::string::npos);
}

TEST_F(LoopbackServerTest, ServesThePageWithoutCredentialsUnderTheHostCheck) {
  // The token was spent in SetUp and the page still loads: the address token is not checked here,
  // only in the exchange.
  std::string page = get("/?token=" + token_, "");
  EXPECT_EQ(status_of(page), 200);
  // The bridge script goes in directly after the head tag, so it runs before any script of the
  // page itself.
  EXPECT_NE(page.find("<head><script src=\"/__zv/bridge.js\"></script><title>"), std::string::npos);
  EXPECT_EQ(page.find("Set-Cookie"), std::string::npos);

  std::string bridge = get("/__zv/bridge.js", "");
  EXPECT_EQ(status_of(bridge), 200);
  EXPECT_NE(bridge.find("__ZELVORANT__"), std::string::npos);
  EXPECT_NE(bridge.find("X-Zelvorant-Session"), std::string::npos);

  std::string script = get("/assets/app.js", "");
  EXPECT_EQ(status_of(script), 200);
  EXPECT_NE(script.find("Content-Type: text/javascript"), std::string::npos);
  // The request named no accepted encoding, so the server had to inflate the stored gzip data
  // before sending it.
  EXPECT_EQ(body_of(script), "console.log(1)");
  // Browsers take the packed bytes as they are.
  std::string packed = get("/assets/app.js", "Accept-Encoding: gzip, deflate\r\n");
  EXPECT_NE(packed.find("Content-Encoding: gzip"), std::string::npos);

  EXPECT_EQ(status_of(get("/missing.js", "")), 404);
  // The path is refused, not tidied up: "/assets/../index.html" would otherwise lead to a file
  // that exists.
  EXPECT_EQ(status_of(get("/assets/../index.html", "")), 404);
}

TEST_F(LoopbackServerTest, RunsCommandsThroughTheTable) {
  struct Case {
    std::string body;
    std::string reply;
  };
  // Null args count as empty, and failures come back as ok:false replies with their message. The
  // last row puts 255 arrays inside the call object and its args, 257 levels in all, one over the
  // limit.
  const Case cases[] = {
      {R"({"name":"echo","args":{"text":"привет"}})", R"({"ok":true,"value":"привет"})"},
      {R"({"name":"fail"})", R"({"ok":false,"error":"Ошибка чтения файла: нет доступа"})"},
      {R"({"name":"slow","args":null})", R"({"ok":true,"value":"done"})"},
      {R"({"name":"nope"})", R"({"ok":false,"error":"command nope not found"})"},
      {"not json", R"({"ok":false,"error":"malformed command call: body is not JSON"})"},
      {R"({"name":"echo","args":{"text":)" + std::string(255, '[') + std::string(255, ']') + "}}",
       R"({"ok":false,"error":"malformed command call: body is nested deeper than 256 levels"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(invoke(c.body)), c.reply) << c.body;
  std::string missing = body_of(invoke(R"({"name":"echo","args":{}})"));
  // Only the failure and the command's name are checked, so the accessor's exact wording may
  // change.
  EXPECT_NE(missing.find(R"("ok":false)"), std::string::npos);
  EXPECT_NE(missing.find("echo"), std::string::npos);
}

TEST_F(LoopbackServerTest, StreamsEventsToPagesThatSendTheSecret) {
  std::string stream;
  // The event stream stays open, so the request blocks in its own thread until "}}" and a blank
  // line arrive: the end of the payload, the end of the event object and the end of one
  // server-sent event.
  std::thread reader([&] {
    stream = raw_request(
        port_, "GET /__zv/events HTTP/1.1\r\nHost: " + host() + "\r\n" + credential() + "\r\n",
        "}}\n\n");
  });
  // Emit until the reader has subscribed and received one.
  for (int i = 0; i < 200 && stream.empty(); ++i) {
    events_.emit("zelvorant-auth-callback", Json{{"state", "s"}, {"token", "t"}, {"name", "Ann"}});
    std::this_thread::sleep_for(10ms);
  }
  reader.join();
  EXPECT_NE(stream.find("text/event-stream"), std::string::npos) << stream;
  EXPECT_NE(
      stream.find(
          R"(data: {"event":"zelvorant-auth-callback","payload":{"state":"s","token":"t","name":"Ann"}})"),
      std::string::npos)
      << stream;
}

TEST_F(LoopbackServerTest, CommandsThatNeverEndHoldOnlyTheirOwnConnections) {
  // More long commands than any fixed set of request threads would have.
  constexpr int kBlocked = 40;
  // Content-Length 16 is the exact size of {"name":"block"}; change both together, or the server
  // will wait for missing bytes or see extra ones.
  const std::string request = "POST /__zv/invoke HTTP/1.1\r\nHost: " + host() + "\r\n" +
                              credential() + "Content-Type: application/json\r\n" +
                              "Content-Length: 16\r\n\r\n" + R"({"name":"block"})";
  std::vector<int> waiting;
  for (int i = 0; i < kBlocked; ++i) {
    int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0);
    send_text(fd, request);
    waiting.push_back(fd);
  }
  // Polls for up to five seconds (500 times 10 ms), because the commands start on worker threads
  // at their own pace.
  for (int i = 0; i < 500 && blocked_ < kBlocked; ++i) std::this_thread::sleep_for(10ms);
  // All 40 are inside the command at the same time, so none is queued behind another.
  EXPECT_EQ(blocked_, kBlocked);
  // The page and other commands are answered meanwhile.
  EXPECT_EQ(status_of(get("/", "")), 200);
  EXPECT_EQ(body_of(invoke(R"({"name":"count"})")), R"({"ok":true,"value":1})");
  // Each reply completes once its command ends.
  release_.open();
  for (int fd : waiting) {
    // These requests do not ask the server to close, so reading stops at the brace that ends the
    // reply and not at a closed connection.
    EXPECT_EQ(body_of(read_answer(fd, "}")), R"({"ok":true,"value":"released"})");
    close(fd);
  }
}

TEST_F(LoopbackServerTest, StoppingAnswersCallsStillRunning) {
  int fd = connect_loopback(port_);
  ASSERT_GE(fd, 0);
  send_text(fd, "POST /__zv/invoke HTTP/1.1\r\nHost: " + host() + "\r\n" + credential() +
                    "Content-Type: application/json\r\nContent-Length: 16\r\n\r\n" +
                    R"({"name":"block"})");
  // Waits until the command is running; stopping any earlier might test a call that had not
  // started.
  for (int i = 0; i < 500 && blocked_ < 1; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(blocked_, 1);
  // TearDown stops the server again after this test, so stop() has to accept a second call.
  server_->stop();
  // "down" is the last word of the expected message, so reading ends there without waiting for the
  // connection to close.
  std::string answer = read_answer(fd, "down");
  EXPECT_EQ(status_of(answer), 503);
  EXPECT_EQ(body_of(answer), "the studio is shutting down");
  close(fd);
  // The command ending later finds its call answered and changes nothing.
  release_.open();
  // Once the server has been stopped, run() has to return success and not begin serving.
  EXPECT_TRUE(server_->run().ok());
}

TEST_F(LoopbackServerTest, OversizedRequestLinesAndHeadersAreCutOffWhileReading) {
  int fd = connect_loopback(port_);
  ASSERT_GE(fd, 0);
  // One megabyte of request line without a line end: refused after the
  // connection's buffer is full, not read on.
  std::string line = "GET /" + std::string(1 << 20, 'a');
  // The text is 1,048,581 bytes with no line end, so the request line never completes.
  send_text(fd, line);
  std::string answer = read_answer(fd);
  close(fd);
  // An empty answer is accepted too: closing a connection with unread input can reset it, and the
  // reset may discard the reply before the client reads it.
  EXPECT_TRUE(answer.empty() || status_of(answer) == 414) << answer.substr(0, 200);

  std::string headers = "GET / HTTP/1.1\r\nHost: " + host() + "\r\n";
  // Each line is 114 to 116 bytes, about 116 kB in total, so the headers are too large together
  // though no single one is long.
  for (int i = 0; i < 1000; ++i)
    headers += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'b') + "\r\n";
  std::string big = raw_request(port_, headers + "\r\n");
  EXPECT_TRUE(big.empty() || status_of(big) == 431 || status_of(big) == 413) << big.substr(0, 200);
  // The server goes on serving.
  EXPECT_EQ(status_of(get("/", "")), 200);
}

TEST_F(LoopbackServerTest, ARefusedRequestIsAnsweredWithoutReadingItsBody) {
  // Only the headers are sent: the refusal comes before any of the 500 MB.
  for (const std::string& headers :
       {"Host: " + host() + "\r\nContent-Type: application/json\r\n",
        "Host: " + host() + "\r\n" + credential() + "Content-Type: application/json\r\n"}) {
    int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0);
    // The body is declared and never sent. A server that waited for it would give no answer before
    // the read timeout, and status 0 would fail the check.
    send_text(fd, "POST /__zv/invoke HTTP/1.1\r\n" + headers + "Content-Length: 500000000\r\n\r\n");
    std::string answer = read_answer(fd, "\r\n\r\n");
    close(fd);
    // Without a secret: 403; with one, the declared size is over the limit: 413.
    EXPECT_TRUE(status_of(answer) == 403 || status_of(answer) == 413) << answer;
  }
}

// Runs the same fixture with a command body limit of 1000 bytes, so the exact boundary can be
// tested with small requests.
class LoopbackServerLimitsTest : public LoopbackServerTest {
 protected:
  LoopbackLimits limits() const override {
    LoopbackLimits small;
    small.max_command_body = 1000;
    return small;
  }

  // A call body of exactly `size` bytes: {"name":"echo","args":{"text":"xxx..."}}.
  static std::string body_of_size(std::size_t size) {
    const std::string head = R"({"name":"echo","args":{"text":")";
    const std::string tail = R"("}})";
    // The head is 31 characters and the tail 3, so a size of 1000 gets 966 filler characters. The
    // size must be at least 34, as the unsigned subtraction would wrap below that.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  }

  std::string send_chunked(const std::string& body) {
    std::string request = "POST /__zv/invoke HTTP/1.1\r\nHost: " + host() + "\r\n" + credential() +
                          "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n" +
                          "Connection: close\r\n\r\n";
    // Cuts the body into chunks of 100: 1000 bytes make ten, each headed by the hexadecimal size
    // 64, and 1001 add an eleventh holding one byte.
    for (std::size_t at = 0; at < body.size(); at += 100) {
      std::string piece = body.substr(at, 100);
      char size[16];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      request += size + piece + "\r\n";
    }
    // The chunk of size zero marks the end of the body; without it the server would go on waiting.
    request += "0\r\n\r\n";
    return raw_request(port_, request);
  }
};

TEST_F(LoopbackServerLimitsTest, BodiesUpToTheLimitRunAndLargerOnesAreRefused) {
  std::string at_limit = body_of_size(1000);
  ASSERT_EQ(at_limit.size(), 1000u);
  EXPECT_EQ(status_of(invoke(at_limit)), 200);
  // One byte over the limit is refused, which together with the line above fixes the limit as
  // inclusive.
  EXPECT_EQ(status_of(invoke(body_of_size(1001))), 413);

  // A chunked body is held to the same limit as it arrives.
  std::string chunked = send_chunked(at_limit);
  EXPECT_EQ(status_of(chunked), 200) << chunked;
  EXPECT_NE(body_of(chunked).find(R"("ok":true)"), std::string::npos);
  std::string over = send_chunked(body_of_size(1001));
  // A chunked request declares no size up front, so the refusal can come in the middle of the
  // body. The test asks only that the call does not succeed, not for one particular status.
  EXPECT_NE(status_of(over), 200) << over;
  EXPECT_EQ(over.find(R"("ok":true)"), std::string::npos);
  // And after a refusal the next call still runs.
  EXPECT_EQ(body_of(invoke(R"({"name":"count"})")), R"({"ok":true,"value":1})");
}

TEST_F(LoopbackServerTest, SlowAndIdleConnectionsDoNotStarveThePage) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  // Raises the soft limit on open descriptors as far as the system allows without extra rights.
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);
  // Client and server share this process, so each of the 1030 connections takes two descriptors,
  // 2060 in all. The rest is room for the test's other files and requests.
  if (descriptors.rlim_cur < 2400) GTEST_SKIP() << "needs 2400 descriptors";

  std::vector<int> idle;
  // These connections never send a byte, so the server must hold them without giving each one
  // something that the others need.
  for (int i = 0; i < 1000; ++i) {
    int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  std::vector<int> slow;
  for (int i = 0; i < 30; ++i) {
    int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0);
    // The request stops in the middle of a header name, and each round below adds one more "s", so
    // it keeps moving but never completes.
    send_text(fd, "GET / HTTP/1.1\r\nHo");
    slow.push_back(fd);
  }
  for (int round = 0; round < 3; ++round) {
    for (int fd : slow) send_text(fd, "s");
    // A page load and a command must both be answered in every round while all 1030 connections
    // are still open.
    EXPECT_EQ(status_of(get("/", "")), 200);
    EXPECT_EQ(status_of(invoke(R"({"name":"count"})")), 200);
  }
  for (int fd : idle) close(fd);
  for (int fd : slow) close(fd);
}

}  // namespace
}  // namespace zv
