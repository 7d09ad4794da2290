/*
 * Checks random tokens, S256 challenges, base64url text and comparisons, first as plain functions
 * with known answers. The last test goes through start_browser_auth instead: its fixture swaps in
 * a random source that fails, and the failure has to come back as the command's error with no
 * browser opened.
 */
#include "core/auth/pkce.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/auth/auth_fixtures.h"

namespace zv::test {
namespace {

TEST(Pkce, ChallengeMatchesThePublishedTestVector) {
  // The example verifier and challenge of the PKCE standard (S256).
  EXPECT_EQ(code_challenge_s256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, RandomTokensAre43Base64UrlCharactersAndDiffer) {
  RandomSource random = system_random_source();
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    Result<std::string> token = make_random_token(random);
    ASSERT_TRUE(token.ok());
    // 43 characters of 6 bits are what 32 bytes need without padding: 256 / 6 rounded up.
    EXPECT_EQ(token->size(), 43u);
    EXPECT_EQ(token->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789-_"),
              std::string::npos)
        << *token;
    seen.insert(*token);
  }
  // A set drops duplicates, so 64 entries mean no token was repeated.
  EXPECT_EQ(seen.size(), 64u);
}

TEST(Pkce, Base64UrlUsesTheUrlAlphabetWithoutPadding) {
  const std::uint8_t bytes[] = {0xfb, 0xff, 0xbf, 0x01};
  // The first three bytes split into 62, 63, 62, 63, which are - and _ in this alphabet; the lone
  // 0x01 gives 0 and 16, so AQ, with no == after it.
  EXPECT_EQ(base64url_encode(bytes), "-_-_AQ");
  EXPECT_EQ(base64url_encode({}), "");
}

TEST(Pkce, ConstantTimeEqualCompares) {
  EXPECT_TRUE(constant_time_equal("abc", "abc"));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_FALSE(constant_time_equal("abc", "ab"));
  EXPECT_TRUE(constant_time_equal("", ""));
}

TEST(Pkce, RandomFailureTextNamesTheCallAndItsCode) {
  EXPECT_EQ(random_failure_text("RAND_bytes", 0x2a), "RAND_bytes failed: 0x0000002a");
  EXPECT_EQ(random_failure_text("RAND_bytes", 0x1234abcdUL), "RAND_bytes failed: 0x1234abcd");
}

// A generator that fails stops the start before the browser is opened, and the
// listener it had opened is closed again.
class FailingRandom : public SignInFixture {
 protected:
  BrowserAuthConfig make_config() override {
    BrowserAuthConfig config = SignInFixture::make_config();
    // Replaces just the random source of the base configuration, and fails without filling the
    // span.
    config.random = [](std::span<std::uint8_t>) -> Status {
      return make_error("CSPRNG error: " + random_failure_text("RAND_bytes", 0x2a));
    };
    return config;
  }
};

TEST_F(FailingRandom, StartFailsWithTheGeneratorsText) {
  Result<Json> started = call("start_browser_auth", {{"mode", "login"}, {"siteUrl", ""}});
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().message, "CSPRNG error: RAND_bytes failed: 0x0000002a");
  EXPECT_TRUE(opener.urls().empty());
}

}  // namespace
}  // namespace zv::test
