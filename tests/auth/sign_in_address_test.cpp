/*
 * Checks the text functions that turn a site address, a mode and a device name into the address
 * opened in the browser and the one used for the exchange. site_base cleans the address,
 * exchange_url and browser_address build on a base without a trailing slash, and percent encoding
 * makes free text fit for the query. No server or browser takes part.
 */
#include "core/auth/sign_in_address.h"

#include <gtest/gtest.h>

#include "tests/auth/auth_fixtures.h"

namespace zv::test {
namespace {

constexpr const char* kProduct = "https://example.test";

TEST(SignInAddress, SiteBaseTrimsBlanksAndTrailingSlashes) {
  // An address with nothing left after trimming falls back to the product site: " / " loses its
  // blanks, then its slash, and becomes kProduct.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:3000/", "http://127.0.0.1:3000"},
      {"  https://site.test///  ", "https://site.test"},
      {"https://site.test/app/", "https://site.test/app"},
      {"\thttps://site.test\n", "https://site.test"},
      {"", kProduct},
      {"   ", kProduct},
      {"///", kProduct},
      {" / ", kProduct},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(site_base(input, kProduct), expected) << input;
}

TEST(SignInAddress, SitesOnThisMachineExchangeAtTheDevelopmentGateway) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:3000", "http://127.0.0.1:8787/v1/auth/desktop-exchange"},
      {"http://localhost:5173", "http://127.0.0.1:8787/v1/auth/desktop-exchange"},
      {"https://site.test", "https://site.test/v1/auth/desktop-exchange"},
      {"https://site.test/base", "https://site.test/base/v1/auth/desktop-exchange"},
  };
  for (const auto& [site, expected] : cases) {
    EXPECT_EQ(exchange_url(site, kDevelopmentExchangeBase), expected) << site;
  }
}

TEST(SignInAddress, ModeIsRegisterOnlyWhenExact) {
  EXPECT_EQ(sign_in_mode("register"), "register");
  for (const char* other : {"Register", "REGISTER", " register", "login", "", "signup"}) {
    EXPECT_EQ(sign_in_mode(other), "login") << other;
  }
}

TEST(SignInAddress, PercentEncodingKeepsUnreservedAndEncodesEveryOtherByte) {
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode("Мой ПК"), "%D0%9C%D0%BE%D0%B9%20%D0%9F%D0%9A");
  EXPECT_EQ(percent_encode("a+b/c?d&e=f%"), "a%2Bb%2Fc%3Fd%26e%3Df%25");
  // The length is given because the string starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(percent_encode(std::string("\0\xff", 2)), "%00%FF");
}

TEST(SignInAddress, DeviceNameFollowsTheEnvironmentThenTheSystem) {
  auto host = []() -> std::optional<std::string> { return "box"; };
  auto no_host = []() -> std::optional<std::string> { return std::nullopt; };
  // COMPUTERNAME wins over HOSTNAME. The host function counts when neither is set, and a null
  // function is treated like one with no answer.
  EXPECT_EQ(device_name(fixed_environment({{"COMPUTERNAME", "PC"}, {"HOSTNAME", "h"}}), host),
            "PC");
  EXPECT_EQ(device_name(fixed_environment({{"HOSTNAME", "h"}}), host), "h");
  EXPECT_EQ(device_name(fixed_environment({}), host), "box");
  EXPECT_EQ(device_name(fixed_environment({}), no_host), "Zelvorant Studio");
  EXPECT_EQ(device_name(fixed_environment({}), nullptr), "Zelvorant Studio");
}

TEST(SignInAddress, BrowserAddressPutsTheQueryInOrder) {
  BrowserAddressParts parts;
  parts.site_base = "https://site.test";
  parts.mode = "register";
  parts.port = 49152;
  parts.state = "st_ate-1";
  parts.code_challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
  parts.device = "Zelvorant Studio";
  EXPECT_EQ(browser_address(parts),
            "https://site.test/auth/desktop?mode=register&port=49152&state=st_ate-1"
            "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
            "&device=Zelvorant%20Studio");
}

TEST(SignInAddress, ProductSiteIsAnHttpsOrigin) {
  std::string site = BrowserAuthConfig::defaults().product_site;
  // rfind from position 0 can match just at the start, which makes it a prefix test.
  EXPECT_EQ(site.rfind("https://", 0), 0u) << site;
  EXPECT_NE(site.back(), '/');
}

}  // namespace
}  // namespace zv::test
