#include "core/app/data_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace zv {
namespace {

EnvironmentLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct Case {
  const char* what;
  std::map<std::string, std::string> vars;
  const char* expected;
};

TEST(DataFolder, FirstUsableRuleWins) {
  const Case cases[] = {
      {"APPDATA first",
       {{"APPDATA", "/r"}, {"USERPROFILE", "/u"}, {"HOME", "/h"}},
       "/r/Zelvorant/zelvorant-studio.db"},
      {"APPDATA used untrimmed", {{"APPDATA", " /r "}}, " /r /Zelvorant/zelvorant-studio.db"},
      {"APPDATA of blanks falls to USERPROFILE",
       {{"APPDATA", " \t "}, {"USERPROFILE", "/u"}},
       "/u/AppData/Roaming/Zelvorant/zelvorant-studio.db"},
      {"empty APPDATA falls to USERPROFILE",
       {{"APPDATA", ""}, {"USERPROFILE", "/u"}},
       "/u/AppData/Roaming/Zelvorant/zelvorant-studio.db"},
      {"XDG_DATA_HOME before HOME",
       {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
       "/x/Zelvorant/zelvorant-studio.db"},
      {"HOME's data folder",
       {{"XDG_DATA_HOME", "  "}, {"HOME", "/h"}},
       "/h/.local/share/Zelvorant/zelvorant-studio.db"},
      {"relative XDG_DATA_HOME is ignored",
       {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/h"}},
       "/h/.local/share/Zelvorant/zelvorant-studio.db"},
      {"USERPROFILE of blanks and no HOME gives the working directory",
       {{"USERPROFILE", "   "}},
       "zelvorant-studio.db"},
      {"nothing set", {}, "zelvorant-studio.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_database_path(env_of(c.vars)).string(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zv
