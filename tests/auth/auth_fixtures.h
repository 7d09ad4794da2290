#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/dispatcher.h"
#include "core/app/services.h"
#include "core/app/worker_pool.h"
#include "core/auth/auth_commands.h"
#include "tests/auth/test_gateway.h"

namespace zv::test {

class RecordingOpener : public UrlOpener {
 public:
  Status open(const std::string& url) override;
  std::vector<std::string> urls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
};

struct RecordedEvent {
  std::string name;
  Json payload;
};

class RecordingEvents : public EventSink {
 public:
  void emit(std::string_view event, const Json& payload) override;
  std::vector<RecordedEvent> events() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

class RecordingWindow : public WindowActivator {
 public:
  void bring_to_front() override { ++count_; }
  int count() const { return count_; }

 private:
  std::atomic<int> count_{0};
};

// A raw loopback client, so tests see the server's bytes exactly.
// Connects, sends the bytes, half-closes nothing, and reads until the server
// closes (or `timeout` passes). nullopt when the connection is refused.
std::optional<std::string> send_raw(std::uint16_t port, const std::string& bytes,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
// "GET target HTTP/1.1" as a browser would send it.
std::optional<std::string> http_get(std::uint16_t port, const std::string& target);
// A connected socket descriptor that the test controls (closed by the caller).
int connect_raw(std::uint16_t port);
// Waits (a few seconds at most) until nothing listens on the port any more.
bool wait_until_closed(std::uint16_t port,
                       std::chrono::milliseconds limit = std::chrono::seconds(3));

// The members of the browser address's query, undecoded.
std::map<std::string, std::string> query_of(const std::string& url);

// An environment that holds only the given variables.
EnvironmentLookup fixed_environment(std::map<std::string, std::string> variables);

// The sign-in commands on a real table and dispatcher, with a test gateway
// standing in for the development exchange address.
class SignInFixture : public testing::Test {
 protected:
  struct Session {
    std::string url;
    std::string state;
    std::uint16_t port = 0;
    std::string challenge;
  };

  // Shorter limits than production so waiting tests stay short.
  virtual BrowserAuthConfig make_config();
  void SetUp() override;

  Result<Json> call(const std::string& name, const Json& args = Json::object());
  Session start(const std::string& mode = "login",
                const std::string& site = "http://127.0.0.1:3000/");
  // The site's redirect to /callback with a fresh code for this session.
  std::optional<std::string> redirect(const Session& session);
  std::optional<std::string> redirect_with(const Session& session, const std::string& code,
                                           const std::string& state);

  // Declared first: destroyed after the store has joined its servers.
  TestGateway gateway;
  RecordingOpener opener;
  RecordingEvents events;
  RecordingWindow window;
  BrowserAuthStore store;
  CommandTable table;
  WorkerPool pool;
  Dispatcher dispatcher{table, pool};
};

}  // namespace zv::test
