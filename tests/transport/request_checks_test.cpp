#include "core/transport/request_checks.h"

#include <gtest/gtest.h>

#include "core/transport/access_token.h"

namespace zv {
namespace {

constexpr int kPort = 41234;
const std::string kToken(64, 'a');
const std::string kCookie = "zv_session=" + kToken;

TEST(RequestChecksTest, DecidesEachRequest) {
  struct Case {
    const char* what;
    RequestFacts facts;
    Access expected;
  };
  const std::string other_token(64, 'b');
  const std::string wrong_cookie = "zv_session=" + other_token;
  const std::string cookie_among_others = "theme=dark; zv_session=" + kToken + "; x=1";
  const Case cases[] = {
      {"cookie", {"POST", "127.0.0.1:41234", std::nullopt, kCookie, std::nullopt}, Access::granted},
      {"cookie among others",
       {"GET", "127.0.0.1:41234", std::nullopt, cookie_among_others, std::nullopt},
       Access::granted},
      {"same origin",
       {"POST", "127.0.0.1:41234", "http://127.0.0.1:41234", kCookie, std::nullopt},
       Access::granted},
      {"token exchange",
       {"GET", "127.0.0.1:41234", std::nullopt, std::nullopt, kToken},
       Access::exchange_token},
      {"token in query of a POST",
       {"POST", "127.0.0.1:41234", std::nullopt, std::nullopt, kToken},
       Access::forbidden},
      {"no token",
       {"GET", "127.0.0.1:41234", std::nullopt, std::nullopt, std::nullopt},
       Access::forbidden},
      {"wrong cookie",
       {"GET", "127.0.0.1:41234", std::nullopt, wrong_cookie, std::nullopt},
       Access::forbidden},
      {"wrong query token",
       {"GET", "127.0.0.1:41234", std::nullopt, std::nullopt, other_token},
       Access::forbidden},
      {"empty query token",
       {"GET", "127.0.0.1:41234", std::nullopt, std::nullopt, ""},
       Access::forbidden},
      {"foreign host",
       {"GET", "evil.example:41234", std::nullopt, kCookie, std::nullopt},
       Access::forbidden},
      {"other port",
       {"GET", "127.0.0.1:41235", std::nullopt, kCookie, std::nullopt},
       Access::forbidden},
      {"host without port",
       {"GET", "127.0.0.1", std::nullopt, kCookie, std::nullopt},
       Access::forbidden},
      {"no host", {"GET", std::nullopt, std::nullopt, kCookie, std::nullopt}, Access::forbidden},
      {"foreign origin",
       {"POST", "127.0.0.1:41234", "https://evil.example", kCookie, std::nullopt},
       Access::forbidden},
      {"null origin",
       {"POST", "127.0.0.1:41234", "null", kCookie, std::nullopt},
       Access::forbidden},
      {"origin on another port",
       {"POST", "127.0.0.1:41234", "http://127.0.0.1:9999", kCookie, std::nullopt},
       Access::forbidden},
      {"foreign origin with the token",
       {"GET", "127.0.0.1:41234", "https://evil.example", std::nullopt, kToken},
       Access::forbidden},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decide_access(c.facts, kPort, kToken), c.expected) << c.what;
  }
}

TEST(RequestChecksTest, ReadsCookies) {
  EXPECT_EQ(cookie_value("a=1; zv_session=xyz", "zv_session"), "xyz");
  EXPECT_EQ(cookie_value("zv_session_old=1;zv_session= xyz ", "zv_session"), "xyz");
  EXPECT_EQ(cookie_value("a=1", "zv_session"), std::nullopt);
  EXPECT_EQ(cookie_value("", "zv_session"), std::nullopt);
}

TEST(RequestChecksTest, SessionCookieIsHttpOnlyAndStrict) {
  EXPECT_EQ(session_cookie("t0k"), "zv_session=t0k; Path=/; HttpOnly; SameSite=Strict");
}

TEST(AccessTokenTest, Has256RandomBits) {
  auto first = make_access_token();
  auto second = make_access_token();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(tokens_equal(*first, *first));
  EXPECT_FALSE(tokens_equal(*first, *second));
  EXPECT_FALSE(tokens_equal("", ""));
}

}  // namespace
}  // namespace zv
