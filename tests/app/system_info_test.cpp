#include "core/app/system_info.h"

#include <gtest/gtest.h>

#include <map>

namespace zv {
namespace {

SystemInfoSources sources(std::map<std::string, std::string> vars,
                          std::optional<std::string> host = std::nullopt) {
  return {[vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
          },
          [host] { return host; }};
}

TEST(SystemInfo, MembersInOrderWithPlatformValues) {
  Json info = get_system_info(
      sources({{"USERNAME", "ann"}, {"COMPUTERNAME", "PC"}, {"USERPROFILE", "/home/ann"}}));
  EXPECT_EQ(
      info.dump(),
      R"({"os":"linux","arch":"x86_64","username":"ann","hostname":"PC","home_dir":"/home/ann"})");
}

TEST(SystemInfo, FallbacksAndEmptyValues) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> vars;
    std::optional<std::string> host;
    const char* username;
    const char* hostname;
    const char* home_dir;
  };
  const Case cases[] = {
      {"USER when USERNAME is unset", {{"USER", "bob"}}, std::nullopt, "bob", "Workstation", ""},
      {"defaults", {}, std::nullopt, "User", "Workstation", ""},
      {"HOSTNAME then HOME", {{"HOSTNAME", "box"}, {"HOME", "/h"}}, "sys", "User", "box", "/h"},
      {"the system's host name before the default", {}, "sys-host", "User", "sys-host", ""},
      {"set but empty is taken as it is",
       {{"USERNAME", ""}, {"COMPUTERNAME", ""}, {"HOME", ""}},
       "sys",
       "",
       "",
       ""},
      {"invalid text is skipped",
       {{"USERNAME", "\xff\xfe"}, {"USER", "ok"}},
       std::nullopt,
       "ok",
       "Workstation",
       ""},
  };
  for (const Case& c : cases) {
    Json info = get_system_info(sources(c.vars, c.host));
    EXPECT_EQ(info["username"], c.username) << c.what;
    EXPECT_EQ(info["hostname"], c.hostname) << c.what;
    EXPECT_EQ(info["home_dir"], c.home_dir) << c.what;
  }
}

}  // namespace
}  // namespace zv
