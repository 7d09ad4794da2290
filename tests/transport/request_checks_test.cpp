/*
 * Checks how a request is sorted and admitted before its body is read, and how the secrets behind
 * that decision come to be. route_for turns a method and a path into a Route; request_allowed then
 * weighs the Route, host, origin, content type and secret against the port and a SessionKeys
 * object. SessionKeys hands out an address token, exchange trades it once for a session secret,
 * and accepts knows the secret but not the token. A secret therefore counts only with the
 * SessionKeys object that issued it.
 */
#include "core/transport/request_checks.h"

#include <gtest/gtest.h>

#include "core/transport/access_token.h"
#include "core/transport/session_keys.h"

namespace zv {
namespace {

// Has to match the port written out in the host and origin strings of the cases below, or the
// allowed requests would be refused.
constexpr int kPort = 41234;

TEST(RequestChecksTest, RoutesByMethodAndPath) {
  struct Case {
    const char* method;
    const char* path;
    Route route;
  };
  // Method and path decide together: POST /__zv/invoke is a command but GET on it is `other`, and
  // HEAD works for page files yet not for events. The /__zv/ prefix alone decides nothing, since
  // /__zv/bridge.js is a page file.
  const Case cases[] = {
      {"GET", "/", Route::page_file},
      {"HEAD", "/assets/app.js", Route::page_file},
      {"GET", "/__zv/bridge.js", Route::page_file},
      {"POST", "/__zv/session", Route::session_exchange},
      {"POST", "/__zv/invoke", Route::invoke},
      {"GET", "/__zv/events", Route::events},
      {"GET", "/__zv/invoke", Route::other},
      {"GET", "/__zv/session", Route::other},
      {"HEAD", "/__zv/events", Route::other},
      {"POST", "/", Route::other},
      {"OPTIONS", "/__zv/invoke", Route::other},
      {"PUT", "/__zv/invoke", Route::other},
  };
  for (const auto& c : cases) EXPECT_EQ(route_for(c.method, c.path), c.route) << c.path;
}

TEST(RequestChecksTest, DecidesEachRequestBeforeItsBodyIsRead) {
  SessionKeys keys;
  auto token = keys.new_address_token();
  ASSERT_TRUE(token.ok());
  auto secret = keys.exchange(*token);
  // The result has two layers: the outer one fails on an error, the inner one is empty when the
  // token is refused. Both must hold before the double dereference below.
  ASSERT_TRUE(secret.ok() && secret->has_value());
  const std::string live = **secret;
  // As long as a real secret, so the refusal rests on the value and not on the length.
  const std::string unknown(64, 'b');
  const std::string host = "127.0.0.1:41234";
  const std::string json = "application/json";
  struct Case {
    const char* what;
    RequestFacts facts;
    bool allowed;
  };
  // The facts stand in the order route, host, origin, content type, secret. An absent origin is
  // accepted, while a present one must match the host and port; "null" counts as foreign.
  const Case cases[] = {
      {"page file", {Route::page_file, host, std::nullopt, std::nullopt, std::nullopt}, true},
      {"page file, same origin", {Route::page_file, host, "http://127.0.0.1:41234", {}, {}}, true},
      {"exchange", {Route::session_exchange, host, std::nullopt, json, std::nullopt}, true},
      {"exchange as a form", {Route::session_exchange, host, {}, "text/plain", {}}, false},
      {"command",
       {Route::invoke, host, std::nullopt, "application/json; charset=utf-8", live},
       true},
      {"command without secret", {Route::invoke, host, std::nullopt, json, std::nullopt}, false},
      {"command, unknown secret", {Route::invoke, host, std::nullopt, json, unknown}, false},
      {"command, address token as secret", {Route::invoke, host, {}, json, *token}, false},
      {"command, empty secret", {Route::invoke, host, std::nullopt, json, ""}, false},
      {"command as text/plain", {Route::invoke, host, std::nullopt, "text/plain", live}, false},
      {"command without type", {Route::invoke, host, std::nullopt, std::nullopt, live}, false},
      {"events", {Route::events, host, std::nullopt, std::nullopt, live}, true},
      {"events without secret", {Route::events, host, {}, std::nullopt, std::nullopt}, false},
      {"other route", {Route::other, host, std::nullopt, json, live}, false},
      {"foreign host", {Route::page_file, "evil.example:41234", {}, {}, {}}, false},
      {"other port", {Route::invoke, "127.0.0.1:41235", std::nullopt, json, live}, false},
      {"host without port", {Route::page_file, "127.0.0.1", {}, {}, {}}, false},
      {"localhost by name", {Route::page_file, "localhost:41234", {}, {}, {}}, false},
      {"no host", {Route::page_file, std::nullopt, {}, {}, {}}, false},
      {"foreign origin", {Route::invoke, host, "https://evil.example", json, live}, false},
      {"null origin", {Route::invoke, host, "null", json, live}, false},
      {"origin on another port", {Route::page_file, host, "http://127.0.0.1:9999", {}, {}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(request_allowed(c.facts, kPort, keys), c.allowed) << c.what;
  }
}

TEST(SessionKeysTest, AnAddressTokenIsGoodForOneExchange) {
  SessionKeys keys;
  auto token = keys.new_address_token();
  ASSERT_TRUE(token.ok());
  auto first = keys.exchange(*token);
  ASSERT_TRUE(first.ok() && first->has_value());
  EXPECT_EQ((*first)->size(), 64u);
  EXPECT_NE(**first, *token);
  EXPECT_TRUE(keys.accepts(**first));
  EXPECT_FALSE(keys.accepts(*token));

  // A spent token is an ordinary answer with nothing in it, not an error.
  auto second = keys.exchange(*token);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(second->has_value());
  // The session the first exchange opened goes on working.
  EXPECT_TRUE(keys.accepts(**first));
  EXPECT_FALSE(keys.exchange("")->has_value());
  EXPECT_FALSE(keys.accepts(""));
}

TEST(SessionKeysTest, RemembersABoundedNumberOfTokensAndSessions) {
  SessionKeys keys;
  // 16 open addresses are kept; the 17th pushes out the oldest.
  std::vector<std::string> tokens;
  // Tokens 0 to 16 are made, so 0 is dropped, 1 is the oldest one kept and 16 the newest.
  for (int i = 0; i < 17; ++i) tokens.push_back(*keys.new_address_token());
  EXPECT_FALSE(keys.exchange(tokens[0])->has_value());
  EXPECT_TRUE(keys.exchange(tokens[1])->has_value());
  EXPECT_TRUE(keys.exchange(tokens[16])->has_value());

  // 64 sessions are kept; the 65th pushes out the oldest.
  SessionKeys many;
  std::vector<std::string> secrets;
  // Each token is exchanged as soon as it is made, so the limit of 16 open addresses never gets in
  // the way of the 65 sessions.
  for (int i = 0; i < 65; ++i) secrets.push_back(**many.exchange(*many.new_address_token()));
  EXPECT_FALSE(many.accepts(secrets[0]));
  EXPECT_TRUE(many.accepts(secrets[1]));
  EXPECT_TRUE(many.accepts(secrets[64]));
}

TEST(AccessTokenTest, Has256RandomBits) {
  auto first = make_access_token();
  auto second = make_access_token();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  // 64 hex digits of 4 bits each make 256 bits.
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(tokens_equal(*first, *first));
  EXPECT_FALSE(tokens_equal(*first, *second));
  // Two empty strings do not count as equal, so a missing token cannot match another missing one.
  EXPECT_FALSE(tokens_equal("", ""));
}

}  // namespace
}  // namespace zv
