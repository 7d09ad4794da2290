#include "core/transport/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/transport/test_assets.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

// Sends one raw HTTP request and reads the answer until the server closes or
// `until` appears in it.
std::string raw_request(int port, const std::string& request, const std::string& until = "") {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "";
  }
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  while (true) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
    if (!until.empty() && answer.find(until) != std::string::npos) break;
  }
  close(fd);
  return answer;
}

int status_of(const std::string& answer) {
  if (answer.size() < 12) return 0;
  return std::stoi(answer.substr(9, 3));
}

std::string body_of(const std::string& answer) {
  auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

class LoopbackServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.add("count", RunsOn::event_thread, [this](const Arguments&) -> Result<Job> {
      return Job([this]() -> Result<Json> { return Json(++runs_); });
    });
    table_.add("echo", RunsOn::event_thread, [](const Arguments& args) -> Result<Job> {
      ZV_TRY(std::string text, args.text("text"));
      return Job([text]() -> Result<Json> { return Json(text); });
    });
    table_.add("fail", RunsOn::event_thread, [](const Arguments&) -> Result<Job> {
      return Job([]() -> Result<Json> { return make_error("Ошибка чтения файла: нет доступа"); });
    });
    table_.add("slow", RunsOn::worker, [](const Arguments&) -> Result<Job> {
      return Job([]() -> Result<Json> {
        std::this_thread::sleep_for(30ms);
        return Json("done");
      });
    });
    ::testing::internal::CaptureStderr();
    auto server = LoopbackServer::create(dispatcher_, assets_.table(), events_);
    ASSERT_TRUE(server.ok()) << server.error().message;
    server_ = std::move(server).value();
    port_ = server_->port();
    token_ = server_->address().substr(server_->address().find("token=") + 6);
    thread_ = std::thread([this] { (void)server_->run(); });
    // Wait until the server answers.
    for (int i = 0; i < 100 && status_of(get("/", "")) == 0; ++i) std::this_thread::sleep_for(10ms);
  }

  void TearDown() override {
    server_->stop();
    thread_.join();
    // The token never reaches the log.
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find(token_), std::string::npos) << log;
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string cookie() const { return "zv_session=" + token_; }

  std::string get(const std::string& path, const std::string& extra_headers) {
    return raw_request(port_, "GET " + path + " HTTP/1.1\r\nHost: " + host() +
                                  "\r\nConnection: close\r\n" + extra_headers + "\r\n");
  }

  std::string post(const std::string& body, const std::string& headers) {
    return raw_request(port_, "POST /__zv/invoke HTTP/1.1\r\n" + headers +
                                  "Content-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
  }

  std::string invoke(const std::string& body) {
    return post(body, "Host: " + host() + "\r\nCookie: " + cookie() +
                          "\r\nContent-Type: application/json\r\n");
  }

  testing::TestAssets assets_{{{"index.html", "text/html; charset=utf-8",
                                "<!doctype html><html><head><title>t</title></head></html>"},
                               {"assets/app.js", "text/javascript", "console.log(1)"}}};
  CommandTable table_;
  WorkerPool pool_;
  Dispatcher dispatcher_{table_, pool_};
  EventHub events_;
  std::unique_ptr<LoopbackServer> server_;
  std::thread thread_;
  std::atomic<int> runs_ = 0;
  int port_ = 0;
  std::string token_;
};

TEST_F(LoopbackServerTest, RefusesEveryRequestThatFailsTheChecksAndRunsNothing) {
  const std::string count = R"({"name":"count"})";
  const std::string json = "Content-Type: application/json\r\n";
  const std::string other_port = "127.0.0.1:" + std::to_string(port_ == 65535 ? 1 : port_ + 1);
  struct Case {
    const char* what;
    std::string headers;
    std::string body;
  };
  const Case cases[] = {
      {"no token", "Host: " + host() + "\r\n" + json, count},
      {"wrong token",
       "Host: " + host() + "\r\nCookie: zv_session=" + std::string(64, '0') + "\r\n" + json, count},
      {"foreign host",
       "Host: evil.example:" + std::to_string(port_) + "\r\nCookie: " + cookie() + "\r\n" + json,
       count},
      {"right host, other port", "Host: " + other_port + "\r\nCookie: " + cookie() + "\r\n" + json,
       count},
      {"origin of another site",
       "Host: " + host() + "\r\nCookie: " + cookie() + "\r\nOrigin: https://evil.example\r\n" +
           json,
       count},
      {"cross-site form post",
       "Host: " + host() +
           "\r\nOrigin: https://evil.example\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\n",
       "name=count"},
      {"cross-site text/plain post carrying the cookie",
       "Host: " + host() + "\r\nCookie: " + cookie() +
           "\r\nOrigin: https://evil.example\r\nContent-Type: text/plain\r\n",
       count},
      {"form post without origin",
       "Host: " + host() + "\r\nCookie: " + cookie() +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\n",
       count},
  };
  for (const auto& c : cases) {
    std::string answer = post(c.body, c.headers);
    EXPECT_EQ(status_of(answer), 403) << c.what << "\n" << answer;
  }
  EXPECT_EQ(status_of(get("/", "")), 403);
  EXPECT_EQ(status_of(get("/?token=" + std::string(64, '0'), "")), 403);
  EXPECT_EQ(status_of(get("/__zv/events", "")), 403);
  EXPECT_EQ(status_of(get("/", "Origin: https://evil.example\r\nCookie: " + cookie() + "\r\n")),
            403);
  EXPECT_EQ(runs_, 0);

  EXPECT_EQ(body_of(invoke(count)), R"({"ok":true,"value":1})");
  EXPECT_EQ(runs_, 1);
}

TEST_F(LoopbackServerTest, ExchangesThePrintedTokenForAStrictCookie) {
  EXPECT_EQ(server_->address(), "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_);
  std::string answer = get("/?token=" + token_, "");
  EXPECT_EQ(status_of(answer), 303);
  EXPECT_NE(answer.find("Set-Cookie: zv_session=" + token_ + "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos);
  EXPECT_NE(answer.find("Location: /\r\n"), std::string::npos);

  std::string page = get("/", "Cookie: " + cookie() + "\r\n");
  EXPECT_EQ(status_of(page), 200);
  EXPECT_NE(page.find("<head><script src=\"/__zv/bridge.js\"></script><title>"), std::string::npos);

  std::string bridge = get("/__zv/bridge.js", "Cookie: " + cookie() + "\r\n");
  EXPECT_EQ(status_of(bridge), 200);
  EXPECT_NE(bridge.find("__ZELVORANT__"), std::string::npos);

  std::string script = get("/assets/app.js", "Cookie: " + cookie() + "\r\n");
  EXPECT_EQ(status_of(script), 200);
  EXPECT_NE(script.find("Content-Type: text/javascript"), std::string::npos);
  EXPECT_EQ(body_of(script), "console.log(1)");

  EXPECT_EQ(status_of(get("/missing.js", "Cookie: " + cookie() + "\r\n")), 404);
  EXPECT_EQ(status_of(get("/assets/../index.html", "Cookie: " + cookie() + "\r\n")), 404);
}

TEST_F(LoopbackServerTest, RunsCommandsThroughTheTable) {
  struct Case {
    std::string body;
    std::string reply;
  };
  const Case cases[] = {
      {R"({"name":"echo","args":{"text":"привет"}})", R"({"ok":true,"value":"привет"})"},
      {R"({"name":"fail"})", R"({"ok":false,"error":"Ошибка чтения файла: нет доступа"})"},
      {R"({"name":"slow","args":null})", R"({"ok":true,"value":"done"})"},
      {R"({"name":"nope"})", R"({"ok":false,"error":"command nope not found"})"},
      {"not json", R"({"ok":false,"error":"malformed command call: body is not JSON"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(invoke(c.body)), c.reply) << c.body;
  std::string missing = body_of(invoke(R"({"name":"echo","args":{}})"));
  EXPECT_NE(missing.find(R"("ok":false)"), std::string::npos);
  EXPECT_NE(missing.find("echo"), std::string::npos);
}

TEST_F(LoopbackServerTest, StreamsEventsToListeningPages) {
  std::string stream;
  std::thread reader([&] {
    stream = raw_request(
        port_,
        "GET /__zv/events HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + cookie() + "\r\n\r\n",
        "\n\n");
    // The first event ends with a blank line; keep reading it whole.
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

}  // namespace
}  // namespace zv
