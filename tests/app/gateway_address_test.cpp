#include "core/app/gateway_address.h"

#include <gtest/gtest.h>

#include <map>

#include "core/app/command_line.h"

namespace zv {
namespace {

EnvironmentLookup environment(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(GatewayAddress, AcceptsHttpAndHttpsWithAHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"https://gw.example.org/", "https://gw.example.org/"},
      {"  HTTPS://gw.example.org/base  ", "HTTPS://gw.example.org/base"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"http://localhost:65535?x=1", "http://localhost:65535?x=1"},
  };
  for (const auto& [given, kept] : cases) {
    auto url = checked_gateway_url(given, "--gateway");
    ASSERT_TRUE(url.ok()) << given << ": " << url.error().message;
    EXPECT_EQ(*url, kept);
  }
}

TEST(GatewayAddress, RefusesAnythingElseWithItsValue) {
  for (const char* given :
       {"", "gw.example.org", "ftp://gw.example.org", "http://", "http:///path", "http://:80",
        "http://host:65536", "http://host:8a", "http://user:secret@host", "http://ho st",
        "http://[::1", "http://[]:80", "javascript:alert(1)"}) {
    auto url = checked_gateway_url(given, "--gateway");
    ASSERT_FALSE(url.ok()) << given;
    EXPECT_EQ(url.error().message, std::string("--gateway needs an http:// or https:// address "
                                               "with a host, not \"") +
                                       given + "\"");
  }
}

TEST(GatewayAddress, OptionBeforeEnvironmentAndBlankMeansNone) {
  auto env = environment({{"ZELVORANT_GATEWAY_URL", "http://env:1"}});
  auto from_option = gateway_url_at_start(std::string("http://flag:2"), env);
  ASSERT_TRUE(from_option.ok());
  EXPECT_EQ(**from_option, "http://flag:2");

  auto from_env = gateway_url_at_start(std::nullopt, env);
  ASSERT_TRUE(from_env.ok());
  EXPECT_EQ(**from_env, "http://env:1");

  for (auto vars : {std::map<std::string, std::string>{},
                    std::map<std::string, std::string>{{"ZELVORANT_GATEWAY_URL", "  "}}}) {
    auto none = gateway_url_at_start(std::nullopt, environment(vars));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);
  }

  auto bad = gateway_url_at_start(std::nullopt, environment({{"ZELVORANT_GATEWAY_URL", "gw"}}));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message,
            "ZELVORANT_GATEWAY_URL needs an http:// or https:// address with a host, not \"gw\"");
}

TEST(GatewayAddress, TheCommandLineTakesBothForms) {
  auto spaced = parse_studio_command_line({"--gateway", "http://a:1", "--serve"});
  ASSERT_TRUE(spaced.ok());
  EXPECT_EQ(spaced->gateway_url, "http://a:1");
  auto joined = parse_studio_command_line({"--gateway=http://b:2"});
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(joined->gateway_url, "http://b:2");
  EXPECT_FALSE(parse_studio_command_line({"--serve"})->gateway_url);
  auto missing = parse_studio_command_line({"--gateway"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "--gateway needs an address");
}

}  // namespace
}  // namespace zv
