// Install folders as the user types them: "~" is the home folder; anything else
// that is not absolute, and folders that need a home folder when none is known,
// are refused before anything is written. Relative XDG values are ignored.

#include "setup/core/installer_folders.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

class FoldersTest : public InstallerTest {
 protected:
  // Every path under the test's root, so a refusal can show nothing was written.
  std::vector<std::string> everything() const {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
      paths.push_back(entry.path().string());
    }
    // The iterator's order is unspecified, so the list is sorted to let two snapshots be compared.
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST_F(FoldersTest, TildeMeansTheHomeFolderForInstallAndUninstall) {
  // The second form shows that blanks and quotes are trimmed before "~" is looked for. Its round
  // starts clean because the first one ends with an uninstall.
  for (const std::string given : {"~/Apps/Zelvorant", "  \"~/Apps/Zelvorant\"  "}) {
    SCOPED_TRACE(given);
    fs::path expected = home() / "Apps" / "Zelvorant";
    auto result = install(given);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ((*result)["install_dir"], expected.string());
    EXPECT_EQ((*result)["exe_path"], (expected / "Zelvorant.exe").string());
    EXPECT_TRUE(fs::exists(expected / "Zelvorant.exe"));
    // The registry and the menu entry get the expanded path, not the "~" form.
    EXPECT_EQ(registry_value("InstallLocation").text, expected.string());
    EXPECT_NE(read_file(menu_entry_path()).find("Exec=\"" + (expected / "Zelvorant.exe").string()),
              std::string::npos);

    // The uninstall is given the text as typed, so it has to reach the same folder by the same
    // trimming and expansion.
    auto removed = uninstall(given, false);
    ASSERT_TRUE(removed.ok()) << removed.error().message;
    EXPECT_EQ((*removed)["removed_dir"], expected.string());
    EXPECT_FALSE(fs::exists(expected));
  }
}

TEST_F(FoldersTest, FoldersThatAreNotAbsoluteAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::optional<std::string> home;
    std::string given;
    std::string message;
  };
  const std::string home_text = home().string();
  // Starts with a closing quote because the cases put the typed text in front: "Install directory
  // '~/Apps" plus this.
  const std::string no_home =
      "' starts with '~', but the home folder is not known (HOME is not set to an absolute "
      "path).";
  // "~" stands for the home folder when alone or before a slash; "~bob" is just a relative name. A
  // relative HOME counts as no home folder at all.
  const Case cases[] = {
      {home_text, "Apps/Zelvorant",
       "Install directory must be an absolute path: 'Apps/Zelvorant'."},
      {home_text, "./Zelvorant", "Install directory must be an absolute path: './Zelvorant'."},
      {home_text, "~bob/Apps", "Install directory must be an absolute path: '~bob/Apps'."},
      {std::nullopt, "~/Apps", "Install directory '~/Apps" + no_home},
      {"relative/home", "~", "Install directory '~" + no_home},
  };
  // Taken once before the loop, so traces of an earlier case would show up in the later ones too.
  const std::vector<std::string> before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    if (c.home) {
      set_env("HOME", *c.home);
    } else {
      unset_env("HOME");
    }
    // Install and uninstall refuse with the same words, so one expected message serves both.
    for (bool uninstalling : {false, true}) {
      auto result = uninstalling ? uninstall(c.given, true) : install(c.given);
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message, c.message);
    }
    EXPECT_TRUE(events_.all().empty());
    EXPECT_EQ(everything(), before);
    // A relative path would land in the working directory, which the listing of the test's root
    // need not cover.
    EXPECT_FALSE(fs::exists(fs::current_path() / "Apps"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
  }
}

TEST_F(FoldersTest, WithoutHomeTheShortcutsThatNeedOneAreRefusedBeforeAnythingIsWritten) {
  unset_env("HOME");
  const fs::path folder = root() / "apps" / "Zelvorant";
  const std::vector<std::string> before = everything();
  const std::string refusal =
      "Failed to create shortcut: the home folder is not known (HOME is not set).";

  // A desktop entry needs the home folder itself, so unsetting HOME is enough to have it refused.
  auto desktop = install(folder.string(), true, false);
  ASSERT_FALSE(desktop.ok());
  EXPECT_EQ(desktop.error().message, refusal);
  // XDG_DATA_HOME can place the menu entry without a home folder, so it has to go as well before a
  // refusal is due.
  unset_env("XDG_DATA_HOME");
  auto menu = install(folder.string(), false, true);
  ASSERT_FALSE(menu.ok());
  EXPECT_EQ(menu.error().message, refusal);
  EXPECT_TRUE(events_.all().empty());
  EXPECT_EQ(everything(), before);

  // What needs no home folder still installs.
  auto plain = install(folder.string(), false, false);
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  EXPECT_TRUE(fs::exists(folder / "Zelvorant.exe"));
}

TEST_F(FoldersTest, RelativeXdgValuesAreIgnored) {
  // If one of these were honoured, folders would appear under the working directory; the loop
  // further down looks for them there.
  set_env("XDG_DATA_HOME", "rel-data");
  set_env("XDG_CACHE_HOME", "rel-cache");
  set_env("XDG_CONFIG_HOME", "rel-config");
  auto result = install((root() / "apps" / "Zelvorant").string(), false, true);
  ASSERT_TRUE(result.ok()) << result.error().message;
  fs::path share = home() / ".local" / "share";
  EXPECT_TRUE(fs::exists(share / "applications" / "Zelvorant.desktop"));
  EXPECT_TRUE(
      fs::exists(share / "icons" / "hicolor" / "scalable" / "apps" / "zelvorant-studio.svg"));
  for (const char* relative : {"rel-data", "rel-cache", "rel-config"}) {
    EXPECT_FALSE(fs::exists(fs::current_path() / relative)) << relative;
  }

  auto context = call("get_installer_context");
  ASSERT_TRUE(context.ok());
  EXPECT_EQ((*context)["local_data_path"], (share / "Zelvorant").string());
  // The configuration folder and the registry beneath it fall back to ~/.config.
  EXPECT_EQ(studio_config_folder(lookup()), home() / ".config" / "Zelvorant");
  EXPECT_EQ(platform::JsonUserRegistry::default_root(lookup()),
            home() / ".config" / "Zelvorant" / "registry");

  std::vector<std::string> shell;
  for (const fs::path& folder : shell_data_folders(lookup())) shell.push_back(folder.string());
  // Data and cache fall back to their places under the home folder, and the ignored values add no
  // entries of their own.
  EXPECT_EQ(shell,
            (std::vector<std::string>{(share / "dev.zelvorant.studio").string(),
                                      (home() / ".cache" / "dev.zelvorant.studio").string()}));
}

}  // namespace
}  // namespace zv::setup::testing
