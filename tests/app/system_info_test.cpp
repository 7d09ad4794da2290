/*
 * Checks the JSON that get_system_info builds, feeding it scripted variables, a host name and a
 * GPU answer in place of the real machine's. The sources helper packs these into callbacks, and
 * the tests compare either the whole dumped text or single members. Two tables cover the fallback
 * order and the treatment of empty values, which differs between the locale and the other members.
 */
#include "core/app/system_info.h"

#include <gtest/gtest.h>

#include <map>

namespace zv {
namespace {

SystemInfoSources sources(std::map<std::string, std::string> vars,
                          std::optional<std::string> host = std::nullopt, bool gpu = true) {
  // Each lambda captures its value by copy, because the returned sources outlive this function's
  // parameters.
  return {[vars](const char* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            // nullopt means unset, while a variable set to an empty string comes back as an empty
            // string; the fallback cases depend on that difference.
            if (it == vars.end()) return std::nullopt;
            return it->second;
          },
          [host] { return host; }, [gpu] { return gpu; }};
}

TEST(SystemInfo, MembersInOrderWithPlatformValues) {
  Json info = get_system_info(
      sources({{"USERNAME", "ann"}, {"COMPUTERNAME", "PC"}, {"USERPROFILE", "/home/ann"}}));
  // Comparing the dumped text also pins the order of the members, and it expects a Linux x86_64
  // build.
  EXPECT_EQ(
      info.dump(),
      R"({"os":"linux","arch":"x86_64","username":"ann","hostname":"PC","home_dir":"/home/ann","locale":"","gpu":true})");
}

TEST(SystemInfo, TellsWhetherTheMachineHasAGpu) {
  EXPECT_EQ(get_system_info(sources({}, std::nullopt, true))["gpu"], true);
  EXPECT_EQ(get_system_info(sources({}, std::nullopt, false))["gpu"], false);
  // The process's own check answers either way without failing.
  EXPECT_TRUE(get_system_info(process_system_info_sources())["gpu"].is_boolean());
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
  // A set variable beats the system's host name: HOSTNAME=box wins over sys, and so does an empty
  // COMPUTERNAME.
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

TEST(SystemInfo, LocaleFollowsThePosixOrder) {
  // LC_ALL outranks LC_MESSAGES, which outranks LANG. Unlike an empty USERNAME, an empty LC_ALL is
  // passed over.
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es_ES.UTF-8"},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "es_ES"}, {"LC_ALL", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "en_US.UTF-8"},  // Empty means unset.
  };
  for (const auto& [vars, locale] : cases) {
    EXPECT_EQ(get_system_info(sources(vars))["locale"], locale);
  }
}

}  // namespace
}  // namespace zv
