/*
 * Pins two yes-or-no rules on address text with fixed examples: which links are handed to the
 * system, and which addresses belong to the embedded interface.
 */
#include "platform/linux/shell/navigation_rules.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(NavigationRulesTest, HandsOnlyWebMailAndPhoneLinksToTheSystem) {
  struct Case {
    const char* url;
    bool external;
  };
  // The scheme is compared without regard to case, but it must match whole and start at the first
  // character: "httpx" and a leading blank are both refused.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/a?b", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:team@example.com", true},
      {"tel:+49301234", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"zelvorant://app/index.html", false},
      {"ftp://example.com", false},
      {"httpx://example.com", false},
      {"", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
      {" https://leading-blank.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_external_link(c.url), c.external) << c.url;
}

TEST(NavigationRulesTest, RecognisesTheEmbeddedInterface) {
  EXPECT_TRUE(is_app_uri("zelvorant://app/index.html"));
  EXPECT_TRUE(is_app_uri("zelvorant://app/assets/index-1.js"));
  // The host must be exactly "app" and a slash must follow it, so a longer host that starts with
  // "app" does not pass.
  EXPECT_FALSE(is_app_uri("zelvorant://app"));
  EXPECT_FALSE(is_app_uri("zelvorant://app.evil.example/index.html"));
  EXPECT_FALSE(is_app_uri("zelvorant://other/index.html"));
  EXPECT_FALSE(is_app_uri("https://app/index.html"));
}

}  // namespace
}  // namespace zv::platform
