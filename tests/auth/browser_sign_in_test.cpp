/*
 * Drives whole browser sign-ins over real loopback sockets: the start command opens a server and
 * an address, the test plays the browser's redirect, and the poll command hands the result over.
 * The gateway's exchange count shows whether a code got as far as an exchange, and its hold and
 * release freeze an exchange midway. Further tests cover cancelling, superseding, deadlines and
 * shutdown, where the port must refuse connections and a stale sign-in must raise no event.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/auth/callback_responses.h"
#include "tests/auth/auth_fixtures.h"

namespace zv::test {
namespace {

using BrowserSignIn = SignInFixture;

// compare clamps the length to the text, so a text shorter than the prefix gives false instead of
// reading past the end.
bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(BrowserSignIn, CompletesThroughTheLoopbackRedirectAndHandsTheResultOverOnce) {
  // Capturing begins before the start, so the check at the end covers what the whole flow logs to
  // stderr; token, code and state must not appear there.
  testing::internal::CaptureStderr();
  Session session = start("login", "http://127.0.0.1:3000/");

  // The browser is sent to the local site with the exact query.
  EXPECT_EQ(session.url,
            "http://127.0.0.1:3000/auth/desktop?mode=login&port=" + std::to_string(session.port) +
                "&state=" + session.state + "&code_challenge=" + session.challenge +
                "&device=%D0%9C%D0%BE%D0%B9%20%D0%9F%D0%9A");
  EXPECT_EQ(opener.urls(), std::vector<std::string>{session.url});
  // 43 characters is the length of 32 bytes in base64url without padding, the form of a PKCE S256
  // challenge.
  EXPECT_EQ(session.state.size(), 43u);
  EXPECT_EQ(session.challenge.size(), 43u);

  // The browser asks for the site icon first: 204, and the server keeps going.
  EXPECT_EQ(http_get(session.port, "/favicon.ico"), no_content_response());
  // A poll before the redirect answers null rather than an error, so the caller can simply ask
  // again.
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");

  std::string code = gateway.issue_code(session.challenge, "Анна");
  std::string token = gateway.token_for(code);
  std::optional<std::string> answer = redirect_with(session, code, session.state);
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, signed_in_response());
  // The page shown in the browser must carry neither the token nor the code.
  EXPECT_EQ(answer->find(token), std::string::npos);
  EXPECT_EQ(answer->find(code), std::string::npos);

  Json expected = {{"state", session.state}, {"token", token}, {"name", "Анна"}};
  std::vector<RecordedEvent> sent = events.events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "zelvorant-auth-callback");
  EXPECT_EQ(sent[0].payload.dump(), expected.dump());
  EXPECT_EQ(window.count(), 1);

  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), expected.dump());
  // The first poll took the result out, so the same state now finds nothing.
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");
  EXPECT_TRUE(wait_until_closed(session.port));

  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find(token), std::string::npos) << log;
  EXPECT_EQ(log.find(code), std::string::npos) << log;
  EXPECT_EQ(log.find(session.state), std::string::npos) << log;
}

TEST_F(BrowserSignIn, PollWithAnotherStateGetsNothingAndLeavesTheResult) {
  Session session = start();
  ASSERT_EQ(redirect(session), signed_in_response());
  EXPECT_EQ(call("poll_browser_auth", {{"state", "someone-else"}})->dump(), "null");
  // Polling with the right state afterwards proves that the foreign poll did not consume the
  // result.
  EXPECT_EQ((*call("poll_browser_auth", {{"state", session.state}}))["state"], session.state);
}

TEST_F(BrowserSignIn, RegisterOnlyWhenSpelledExactly) {
  EXPECT_EQ(query_of(start("register").url)["mode"], "register");
  // Case matters, and the other spellings tried here, even an empty mode, become login. Each start
  // replaces the one before it, as only the address is of interest.
  EXPECT_EQ(query_of(start("Register").url)["mode"], "login");
  EXPECT_EQ(query_of(start("").url)["mode"], "login");
}

TEST_F(BrowserSignIn, EmptySiteFallsBackToTheProductSite) {
  // A site made up only of blanks counts as empty.
  Session session = start("login", "  ");
  EXPECT_TRUE(starts_with(
      session.url, BrowserAuthConfig::defaults().product_site + "/auth/desktop?mode=login&port="))
      << session.url;
}

TEST_F(BrowserSignIn, WrongOrMissingStateIsRefusedWithoutAnExchange) {
  Session session = start();
  std::string code = gateway.issue_code(session.challenge);
  // The targets have a wrong state, no state, no code, a state one character too long, and a right
  // state overridden by a later wrong one. The exchange count of zero below shows that they are
  // refused before the gateway is asked.
  for (const std::string& target :
       {"/callback?code=" + code + "&state=" + std::string(43, 'A'), "/callback?code=" + code,
        "/callback?state=" + session.state,
        "/callback?code=" + code + "&state=" + session.state + "x",
        "/callback?code=" + code + "&state=" + session.state + "&state=other"}) {
    EXPECT_EQ(http_get(session.port, target), invalid_state_response()) << target;
  }
  EXPECT_EQ(gateway.exchange_count(), 0);
  EXPECT_TRUE(events.events().empty());
  // A later occurrence of a key overrides an earlier one, in both directions.
  EXPECT_EQ(http_get(session.port, "/callback?state=old&code=" + code + "&state=" + session.state),
            signed_in_response());
}

TEST_F(BrowserSignIn, FailedExchangeAnswers401AndAFreshCodeStillSucceeds) {
  Session session = start();
  gateway.fail_next(500);
  EXPECT_EQ(redirect(session), exchange_failed_response());
  // The failed attempt leaves neither a result nor an event, yet the server keeps listening, so a
  // second redirect to the same port can succeed.
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");
  EXPECT_TRUE(events.events().empty());

  std::string code = gateway.issue_code(session.challenge);
  ASSERT_EQ(redirect_with(session, code, session.state), signed_in_response());
  EXPECT_EQ(events.events().size(), 1u);
}

TEST_F(BrowserSignIn, ACodeIsExchangedOnlyWithTheVerifierOfItsChallenge) {
  Session session = start();
  // A code bound to another challenge: the gateway refuses the verifier.
  std::string foreign = gateway.issue_code(std::string(43, 'x'));
  EXPECT_EQ(redirect_with(session, foreign, session.state), exchange_failed_response());
  // A count of 1 shows that the foreign code did reach the gateway: the state was right, so the
  // refusal came from the exchange itself.
  EXPECT_EQ(gateway.exchange_count(), 1);
  EXPECT_EQ(redirect(session), signed_in_response());
}

TEST_F(BrowserSignIn, CancelEndsTheServerAndFreesThePort) {
  Session session = start();
  ASSERT_TRUE(call("cancel_browser_auth").ok());
  // Cancelling again with nothing in progress is not an error.
  EXPECT_EQ(call("cancel_browser_auth")->dump(), "null");
  EXPECT_TRUE(wait_until_closed(session.port, std::chrono::milliseconds(1000)));
  // A late redirect from the browser finds nobody.
  EXPECT_EQ(redirect(session), std::nullopt);
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");
  EXPECT_EQ(gateway.exchange_count(), 0);
}

TEST_F(BrowserSignIn, CancelDropsAnUncollectedResult) {
  Session session = start();
  ASSERT_EQ(redirect(session), signed_in_response());
  // The sign-in has already completed here, so cancelling must clear the stored result and not
  // just stop a server.
  ASSERT_TRUE(call("cancel_browser_auth").ok());
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");
}

TEST_F(BrowserSignIn, ASecondStartSupersedesTheFirst) {
  Session first = start();
  Session second = start();
  EXPECT_NE(first.state, second.state);
  EXPECT_NE(first.port, second.port);
  EXPECT_NE(first.challenge, second.challenge);
  EXPECT_TRUE(wait_until_closed(first.port, std::chrono::milliseconds(1000)));

  // The first page's redirect reaches the new server with an earlier state.
  std::string first_code = gateway.issue_code(first.challenge);
  // The code is genuine but belongs to the first session; the state decides before any exchange is
  // tried.
  EXPECT_EQ(redirect_with(second, first_code, first.state), invalid_state_response());
  EXPECT_EQ(gateway.exchange_count(), 0);

  EXPECT_EQ(redirect(second), signed_in_response());
  EXPECT_EQ(call("poll_browser_auth", {{"state", first.state}})->dump(), "null");
  EXPECT_EQ((*call("poll_browser_auth", {{"state", second.state}}))["state"], second.state);
}

TEST_F(BrowserSignIn, ASignInReplacedDuringItsExchangeDoesNotOverwriteTheNewOne) {
  Session first = start();
  gateway.hold();
  // The redirect blocks until the gateway answers, so it runs on its own thread. The loop below
  // waits until the exchange has begun; without it, the second start could come too early and miss
  // the case under test.
  auto first_answer = std::async(std::launch::async, [&] { return redirect(first); });
  while (gateway.exchange_count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  // Starting before the release places the replacement inside the first exchange, whose outcome
  // must then be discarded.
  Session second = start();
  gateway.release();
  std::optional<std::string> answer = first_answer.get();
  ASSERT_TRUE(answer);
  EXPECT_NE(*answer, signed_in_response());
  EXPECT_TRUE(events.events().empty());

  // The newer sign-in is still the one in progress and completes.
  EXPECT_EQ(redirect(second), signed_in_response());
  std::vector<RecordedEvent> sent = events.events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload["state"], second.state);
}

TEST_F(BrowserSignIn, MissingArgumentsAreRefusedBeforeAnythingStarts) {
  Result<Json> refused = call("start_browser_auth", {{"mode", "login"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("siteUrl"), std::string::npos);
  // A state of the wrong type is refused as well, not converted to text.
  EXPECT_FALSE(call("poll_browser_auth", {{"state", 7}}).ok());
  EXPECT_TRUE(opener.urls().empty());
}

// Limits short enough to watch the deadline pass.
class BrowserSignInDeadline : public SignInFixture {
 protected:
  BrowserAuthConfig make_config() override {
    BrowserAuthConfig config = SignInFixture::make_config();
    // Only the deadline changes; the 400 ms receive timeout of the base fixture stays below it.
    config.limits.deadline = std::chrono::milliseconds(700);
    return config;
  }
};

TEST_F(BrowserSignInDeadline, TheServerEndsAtItsDeadline) {
  Session session = start();
  // The default wait of 3 seconds leaves ample room beyond the 700 ms deadline.
  EXPECT_TRUE(wait_until_closed(session.port));
  EXPECT_EQ(redirect(session), std::nullopt);
  EXPECT_EQ(call("poll_browser_auth", {{"state", session.state}})->dump(), "null");
  // The expired sign-in gives way to the next start.
  Session next = start();
  EXPECT_EQ(redirect(next), signed_in_response());
}

TEST_F(BrowserSignInDeadline, AHangingGatewayDoesNotKeepTheServerPastItsDeadline) {
  Session session = start();
  gateway.hold();
  auto started = std::chrono::steady_clock::now();
  std::optional<std::string> answer = redirect(session);
  auto answered = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(answer, exchange_failed_response());
  // The gateway is still held, so the answer has to come from the 700 ms deadline. The bound of 3
  // seconds is loose, but well below the client's 10 second receive timeout.
  EXPECT_LT(answered, std::chrono::seconds(3));
  EXPECT_TRUE(wait_until_closed(session.port, std::chrono::milliseconds(500)));
  gateway.release();
  // Checked after the release, since a late gateway answer must not raise an event.
  EXPECT_TRUE(events.events().empty());
}

TEST_F(BrowserSignIn, ShutdownEndsEveryServer) {
  Session first = start();
  Session second = start();
  // The first server is already superseded, so this covers a replaced and a current one. The
  // redirects follow without a wait, so both ports must refuse connections as soon as shutdown
  // returns.
  store.shutdown();
  EXPECT_EQ(redirect(first), std::nullopt);
  EXPECT_EQ(redirect(second), std::nullopt);
}

}  // namespace
}  // namespace zv::test
