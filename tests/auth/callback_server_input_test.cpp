#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "core/auth/callback_responses.h"
#include "tests/auth/auth_fixtures.h"

namespace zv::test {
namespace {

// Whatever arrives on the port before the real redirect, the server answers or
// drops it within its time-outs and then still completes the sign-in.
class CallbackServerInput : public SignInFixture {
 protected:
  void expect_still_completes(const Session& session) {
    EXPECT_EQ(redirect(session), signed_in_response());
    EXPECT_EQ(events.events().size(), 1u);
  }
};

struct BadRequest {
  const char* name;
  std::string bytes;
  // The exact answer, or nullopt when the server closes without one.
  std::optional<std::string> answer;
};

TEST_F(CallbackServerInput, MalformedRequestsNeverEndTheServer) {
  std::string garbage(8192, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 151) % 256);
  const BadRequest cases[] = {
      {"8 KiB of garbage", garbage, no_content_response()},
      {"more than one receive of garbage", std::string(20000, '\xff'), no_content_response()},
      {"a request line without a target", "GET\r\n\r\n", no_content_response()},
      {"only blanks", "   \r\n\r\n", no_content_response()},
      {"broken escapes", "GET /callback?code=%zz%4&state=%E0%A4%+ HTTP/1.1\r\n\r\n",
       invalid_state_response()},
      {"invalid UTF-8 in the target", "GET /callback?state=\xc3\x28&code=\xff HTTP/1.1\r\n\r\n",
       invalid_state_response()},
      {"pieces without =", "GET /callback?code&state HTTP/1.1\r\n\r\n", invalid_state_response()},
      {"a target that only starts like the path", "GET /callbackx HTTP/1.1\r\n\r\n",
       invalid_state_response()},
  };
  Session session = start();
  for (const BadRequest& bad : cases) {
    EXPECT_EQ(send_raw(session.port, bad.bytes), bad.answer) << bad.name;
  }
  EXPECT_EQ(gateway.exchange_count(), 0);
  expect_still_completes(session);
}

TEST_F(CallbackServerInput, AConnectionThatSendsNothingIsClosedUnansweredAtTheEnd) {
  Session session = start();
  int silent = connect_raw(session.port);
  ASSERT_GE(silent, 0);
  expect_still_completes(session);
  char byte = 0;
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);  // Closed without an answer.
  ::close(silent);
}

TEST_F(CallbackServerInput, AnEmptyCodeIsRefusedLikeAMissingOne) {
  Session session = start();
  const std::string cases[] = {
      "GET /callback?code=&state=" + session.state + " HTTP/1.1\r\n\r\n",
      "GET /callback?state=" + session.state + " HTTP/1.1\r\n\r\n",
  };
  for (const auto& request : cases) {
    EXPECT_EQ(send_raw(session.port, request), invalid_state_response()) << request;
  }
  EXPECT_EQ(gateway.exchange_count(), 0);
  expect_still_completes(session);
}

// Silent connections wait side by side, each for its own receive timeout.
class CallbackServerSilentConnections : public CallbackServerInput {
 protected:
  BrowserAuthConfig make_config() override {
    BrowserAuthConfig config = CallbackServerInput::make_config();
    // Served one after another, ten of these would hold the callback for ten
    // minutes, far past the client's ten-second wait.
    config.limits.receive_timeout = std::chrono::seconds(60);
    config.limits.deadline = std::chrono::seconds(120);
    return config;
  }
};

TEST_F(CallbackServerSilentConnections, TenSilentConnectionsDoNotHoldTheRealCallback) {
  Session session = start();
  std::vector<int> silent;
  for (int i = 0; i < 10; ++i) {
    silent.push_back(connect_raw(session.port));
    ASSERT_GE(silent.back(), 0);
  }
  expect_still_completes(session);
  for (int fd : silent) ::close(fd);
}

TEST_F(CallbackServerInput, ConnectionsClosedAtOnceAreDropped) {
  Session session = start();
  for (int i = 0; i < 3; ++i) {
    int fd = connect_raw(session.port);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  // Reset instead of closed in order.
  int fd = connect_raw(session.port);
  ASSERT_GE(fd, 0);
  linger reset{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(fd);
  expect_still_completes(session);
}

TEST_F(CallbackServerInput, ARequestCutShortIsReadAsItArrived) {
  Session session = start();
  // Only the request line arrives in the one receive; the rest is never read.
  std::string code = gateway.issue_code(session.challenge);
  EXPECT_EQ(send_raw(session.port, "GET /callback?code=" + code + "&state=" + session.state),
            signed_in_response());
}

}  // namespace
}  // namespace zv::test
