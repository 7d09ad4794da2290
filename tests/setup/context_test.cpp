/*
 * Checks how the installer works out its starting facts (mode, folders, sizes, local data) from
 * the environment, the arguments, the registry and the running program. ContextTest changes one of
 * these inputs on the fixture and calls get_installer_context again, so an answer has to follow
 * the current state. The table tests drive the underlying rules as plain functions with inputs of
 * their own. FolderPickerTest sends pick_install_folder through a dialog whose answer is set
 * beforehand.
 */
#include "setup/core/folder_picker.h"
#include "setup/core/installer_constants.h"
#include "setup/core/installer_context.h"
#include "setup/core/installer_folders.h"
#include "setup/core/text.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

class ContextTest : public InstallerTest {
 protected:
  // A failed command is recorded as a test failure and gives a null Json, so the failed result is
  // not dereferenced.
  Json context() {
    auto result = call("get_installer_context");
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result : Json();
  }
  // ASSERT_TRUE returns from this helper alone, which is why it is void; the calling test carries
  // on.
  void set_install_location(const std::string& value) {
    auto key = registry_.create_key(kUninstallKey);
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE((*key)->set_string("InstallLocation", value).ok());
  }
  fs::path standard_folder() const { return home() / ".local" / "opt" / "Zelvorant"; }
};

TEST_F(ContextTest, FreshMachineProposesTheStandardFolder) {
  Json c = context();
  std::vector<std::string> keys;
  for (const auto& [key, _] : c.items()) keys.push_back(key);
  // The list is not alphabetical, so it pins the order of the keys as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"mode", "app_version", "server_url",
                                            "default_install_dir", "existing_install_dir",
                                            "payload_uncompressed_bytes", "has_local_data",
                                            "local_data_path", "platform", "required_bytes"}));
  EXPECT_EQ(c["mode"], "install");
  EXPECT_EQ(c["app_version"], "1.0.0");
  EXPECT_EQ(c["server_url"], kProductSiteUrl);
  EXPECT_EQ(c["default_install_dir"], standard_folder().string());
  EXPECT_TRUE(c["existing_install_dir"].is_null());
  EXPECT_EQ(c["payload_uncompressed_bytes"], payload_bytes_.size());
  EXPECT_FALSE(c["has_local_data"].get<bool>());
  EXPECT_EQ(c["local_data_path"], (root() / "data" / "Zelvorant").string());
  EXPECT_EQ(c["platform"], "linux");
  // The program and the copy of the running installer that the install writes.
  EXPECT_EQ(c["required_bytes"], payload_bytes_.size() + fs::file_size("/bin/true"));
  // With no known running program there is no installer copy to write, so the need falls to the
  // payload alone.
  running_program_ = std::nullopt;
  EXPECT_EQ(context()["required_bytes"], payload_bytes_.size());
}

TEST_F(ContextTest, EarlierInstallationIsTrimmedOfBlanksAndQuotes) {
  set_install_location("  \"/srv/apps/Zelvorant\"  ");
  Json c = context();
  EXPECT_EQ(c["existing_install_dir"], "/srv/apps/Zelvorant");
  EXPECT_EQ(c["default_install_dir"], "/srv/apps/Zelvorant");

  // A recorded installation decides the proposal in uninstall mode too.
  host_.arguments = {"--uninstall"};
  EXPECT_EQ(context()["default_install_dir"], "/srv/apps/Zelvorant");

  // Trimming leaves nothing of this value, so it counts as no installation: null is reported and
  // the standard folder is proposed, not an empty path.
  set_install_location(" \" \" ");
  c = context();
  EXPECT_TRUE(c["existing_install_dir"].is_null());
  EXPECT_EQ(c["default_install_dir"], standard_folder().string());
}

TEST_F(ContextTest, UninstallModeProposesTheFolderOfTheRunningCopy) {
  // The switch may stand anywhere among the arguments and in any case. The program's file name is
  // matched without regard to case as well.
  host_.arguments = {"--headless", "/UNINSTALL"};
  running_program_ = fs::path("/srv/x/UNINSTALL ZELVORANT.EXE");
  Json c = context();
  EXPECT_EQ(c["mode"], "uninstall");
  EXPECT_EQ(c["default_install_dir"], "/srv/x");

  // Under another file name the program is not taken for an installed copy, so its folder is not
  // proposed.
  running_program_ = fs::path("/srv/x/zelvorant-setup");
  EXPECT_EQ(context()["default_install_dir"], standard_folder().string());

  // The same program in install mode proposes the standard folder.
  host_.arguments = {};
  running_program_ = fs::path("/srv/x/Uninstall Zelvorant.exe");
  EXPECT_EQ(context()["default_install_dir"], standard_folder().string());
}

TEST_F(ContextTest, LocalDataIsPresentWithTheFolderAloneOrTheDatabase) {
  fs::create_directories(root() / "data" / "Zelvorant");
  EXPECT_TRUE(context()["has_local_data"].get<bool>());
  write_file(root() / "data" / "Zelvorant" / "zelvorant-studio.db", "db");
  EXPECT_TRUE(context()["has_local_data"].get<bool>());

  // APPDATA takes precedence over the data folder used so far. Nothing exists under the new one,
  // so the data written above no longer counts.
  set_env("APPDATA", (root() / "roaming").string());
  Json c = context();
  EXPECT_FALSE(c["has_local_data"].get<bool>());
  EXPECT_EQ(c["local_data_path"], (root() / "roaming" / "Zelvorant").string());
}

TEST_F(ContextTest, PathsThatAreNotUtf8TravelWithReplacementCharacters) {
  // The byte FF cannot occur in UTF-8, and dump() throws on such text. It is therefore replaced by
  // U+FFFD (EF BF BD) before it enters the answer, which then no longer spells the real path.
  set_env("APPDATA", (root() / "bad\xff").string());
  Json c = context();
  EXPECT_EQ(c["local_data_path"], (root() / "bad\xEF\xBF\xBD" / "Zelvorant").string());
  EXPECT_NO_THROW((void)c.dump());
}

TEST(InstallerMode, OnlyTheTwoSwitchesInAnyCaseSelectUninstall) {
  struct Case {
    std::vector<std::string> arguments;
    InstallerMode mode;
  };
  // An argument must equal a switch whole, so a single dash, no dash or an added "=1" leaves the
  // mode at install.
  const Case cases[] = {
      {{}, InstallerMode::install},
      {{"--uninstall"}, InstallerMode::uninstall},
      {{"/UNINSTALL"}, InstallerMode::uninstall},
      {{"x", "--Uninstall"}, InstallerMode::uninstall},
      {{"-uninstall"}, InstallerMode::install},
      {{"uninstall"}, InstallerMode::install},
      {{"--uninstall=1"}, InstallerMode::install},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mode_from_arguments(c.arguments), c.mode) << ::testing::PrintToString(c.arguments);
  }
}

TEST(InstallerFolders, EnvironmentRulesInOrder) {
  using Env = std::map<std::string, std::string>;
  auto lookup = [](const Env& env) -> EnvironmentLookup {
    // The map is copied into the returned function, so that does not depend on the argument's
    // lifetime. An absent name gives nullopt, which differs from a name set to blanks.
    return [env](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  };
  struct Case {
    Env env;
    std::string install;
    std::string data;
  };
  // For the program LOCALAPPDATA comes first, then USERPROFILE, then HOME, then /opt; for data
  // APPDATA, then XDG_DATA_HOME, then HOME, then a bare relative name. A value of blanks counts as
  // unset, but one with other text is used untrimmed, as " /l " shows.
  const Case cases[] = {
      {{{"LOCALAPPDATA", "/l"}, {"USERPROFILE", "/p"}, {"HOME", "/h"}, {"APPDATA", "/r"}},
       "/l/Programs/Zelvorant",
       "/r/Zelvorant"},
      {{{"LOCALAPPDATA", "  "}, {"USERPROFILE", "/p"}, {"HOME", "/h"}},
       "/p/AppData/Local/Programs/Zelvorant",
       "/h/.local/share/Zelvorant"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}, {"APPDATA", " \t"}},
       "/h/.local/opt/Zelvorant",
       "/x/Zelvorant"},
      {{{"LOCALAPPDATA", " /l "}}, " /l /Programs/Zelvorant", "Zelvorant"},
      {{}, "/opt/Zelvorant", "Zelvorant"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(standard_install_folder(lookup(c.env)).string(), c.install);
    EXPECT_EQ(local_data_folder(lookup(c.env)).string(), c.data);
  }
  // Here the sources add up instead of the first one winning: LOCALAPPDATA, data and cache give a
  // folder apiece. The empty APPDATA is skipped, and with nothing set the list is empty.
  auto shell = shell_data_folders(
      lookup({{"HOME", "/h"}, {"LOCALAPPDATA", "/l"}, {"APPDATA", ""}, {"XDG_CACHE_HOME", "/c"}}));
  std::vector<std::string> texts;
  for (const auto& f : shell) texts.push_back(f.string());
  EXPECT_EQ(texts, (std::vector<std::string>{"/l/dev.zelvorant.studio",
                                             "/h/.local/share/dev.zelvorant.studio",
                                             "/c/dev.zelvorant.studio"}));
  EXPECT_TRUE(shell_data_folders(lookup({})).empty());
}

TEST(TextRules, TrimmingAndUtf8) {
  EXPECT_EQ(trim_path_text("  \"/a b/c\"  "), "/a b/c");
  // Quotes and blanks are stripped in any mix, not as one matching pair.
  EXPECT_EQ(trim_path_text("\"\" \" \t"), "");
  EXPECT_EQ(trim_path_text("/a\"b"), "/a\"b");
  EXPECT_EQ(valid_utf8("ok Кириллица"), "ok Кириллица");
  // The literals are split because "b" and "c" are hex digits and would be read into the escape
  // before them. Each bad byte gets its own replacement: C0 AF, an overlong form, gives two, and
  // ED A0 80, a surrogate, gives three.
  EXPECT_EQ(valid_utf8("a\xff"
                       "b\xc0\xaf"
                       "c\xed\xa0\x80"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // A three-byte sequence cut after two bytes gives two replacements.
  EXPECT_EQ(valid_utf8("\xe2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

class FolderPickerTest : public InstallerTest {};

TEST_F(FolderPickerTest, ChoiceGetsTheProductFolderUnlessItIsAlreadyThere) {
  fs::create_directories(root() / "Tools");
  // The last folder name is compared without regard to case, so no second product folder is added
  // beneath it.
  dialog_.answer = root() / "Tools" / "zelvorant";
  auto kept = call("pick_install_folder", {{"initialDir", "  " + root().string() + "  "}});
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(*kept, (root() / "Tools" / "zelvorant").string());
  EXPECT_EQ(dialog_.seen_title, "Zelvorant Studio");
  EXPECT_EQ(dialog_.seen_start, root());

  dialog_.answer = root() / "Tools";
  EXPECT_EQ(*call("pick_install_folder", Json::object()),
            (root() / "Tools" / "Zelvorant").string());
  EXPECT_EQ(dialog_.seen_start, std::nullopt);

  // Closing the dialog without a choice is a success with null, not an error.
  dialog_.answer = std::nullopt;
  auto cancelled = call("pick_install_folder", {{"initialDir", nullptr}});
  ASSERT_TRUE(cancelled.ok());
  EXPECT_TRUE(cancelled->is_null());
}

TEST_F(FolderPickerTest, StartsInTheNearestExistingFolder) {
  fs::create_directories(root() / "Tools");
  EXPECT_EQ(dialog_start_folder((root() / "Tools" / "Zelvorant").string()), root() / "Tools");
  EXPECT_EQ(dialog_start_folder((root() / "Tools").string()), root() / "Tools");
  // The search goes up one level at most: "no" is missing too, so there is no start folder
  // although the root exists.
  EXPECT_EQ(dialog_start_folder((root() / "no" / "such").string()), std::nullopt);
  EXPECT_EQ(dialog_start_folder("   "), std::nullopt);
  // A trailing slash is not taken for an empty last name.
  EXPECT_EQ(install_folder_for_choice("/d/Tools/"), fs::path("/d/Tools/Zelvorant"));
  EXPECT_EQ(install_folder_for_choice("/d/ZELVORANT"), fs::path("/d/ZELVORANT"));
}

}  // namespace
}  // namespace zv::setup::testing
