/*
 * Runs the uninstall on folders prepared by each test and checks what is left on disk, the answer
 * or error text, and the progress events and pauses the fixture recorded. The program file has to
 * go before the shortcuts and the registry key, so that a failure there leaves the installation
 * complete enough for a retry. Local data is touched only on request, which adds a stage at 88
 * percent. Pauses add up over a whole test, so a test that installs first counts those of the
 * install too.
 */
#include <cerrno>
#include <system_error>

#include "setup/core/installer_constants.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class UninstallTest : public InstallerTest {
 protected:
  fs::path folder() const { return root() / "apps" / "Zelvorant"; }

  // The studio's local data: the database folder and the web view's folders.
  std::vector<fs::path> make_local_data() {
    // The folders are returned, not the files, so tests can ask for the whole tree to be gone. Two
    // of them hold a subfolder, which a plain remove could not delete.
    std::vector<fs::path> folders = {root() / "data" / "Zelvorant",
                                     root() / "data" / "dev.zelvorant.studio",
                                     root() / "cache" / "dev.zelvorant.studio"};
    write_file(folders[0] / "zelvorant-studio.db", "db");
    write_file(folders[1] / "WebKit" / "storage", "site data");
    write_file(folders[2] / "WebKitCache" / "entry", "cache");
    return folders;
  }

  std::vector<int> uninstall_percents() {
    std::vector<int> percents;
    for (const auto& e : events_.all()) {
      // Filtered by name, so events that an install may have recorded earlier in the test do not
      // count.
      if (e.event == "uninstall-progress") percents.push_back(e.payload["percent"].get<int>());
    }
    return percents;
  }
};

TEST_F(UninstallTest, NothingInstalledStillSucceedsThroughEveryStage) {
  auto result = uninstall(folder().string(), false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Compared as text, so the answer must hold these three keys and no others.
  EXPECT_EQ(result->dump(), Json({{"removed_dir", folder().string()},
                                  {"removed_user_data", false},
                                  {"scheduled_self_delete", false}})
                                .dump());
  EXPECT_EQ(uninstall_percents(), (std::vector<int>{12, 34, 56, 74, 100}));
  EXPECT_EQ(events_.stages(),
            (std::vector<std::string>{"preparing", "removing_files", "removing_shortcuts",
                                      "removing_registry", "done"}));
  // Nothing was installed first, so the list starts with the uninstall's own events and the index
  // is the stage: 1 is removing_files, 3 is removing_registry.
  auto events = events_.all();
  EXPECT_EQ(events[1].payload["detail"], "Zelvorant.exe");
  EXPECT_EQ(events[2].payload["detail"], "Zelvorant.desktop");
  EXPECT_EQ(events[3].payload["detail"], "Zelvorant Studio");
  EXPECT_EQ(events[0].payload["detail"], "");
  // Five stages, four pauses, the first one longer.
  EXPECT_EQ(pauses_, (std::vector<std::chrono::milliseconds>{120ms, 100ms, 100ms, 100ms}));
}

TEST_F(UninstallTest, KeepingLocalDataRemovesOnlyTheInstallation) {
  ASSERT_TRUE(install(folder().string()).ok());
  auto data = make_local_data();
  // If this file stayed behind, the folder would not be empty and would itself remain.
  write_file(folder() / "Zelvorant.exe.tmp", "left over");
  auto result = uninstall(folder().string(), false);
  ASSERT_TRUE(result.ok()) << result.error().message;

  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe"));
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  EXPECT_FALSE(fs::exists(desktop_entry_path()));
  EXPECT_FALSE(fs::exists(menu_entry_path()));
  EXPECT_FALSE(registry_key_exists());
  // Run from outside the folder: the copy goes at once, and the empty folder with it.
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_FALSE((*result)["scheduled_self_delete"].get<bool>());
  for (const fs::path& kept : data) EXPECT_TRUE(fs::exists(kept)) << kept;
  auto percents = uninstall_percents();
  // 88 is reported only when local data is removed.
  EXPECT_EQ(std::find(percents.begin(), percents.end(), 88), percents.end());
}

TEST_F(UninstallTest, RemovingLocalDataRemovesTheDatabaseAndWebViewFolders) {
  ASSERT_TRUE(install(folder().string()).ok());
  auto data = make_local_data();
  // A neighbour in the same data folder: removal must take the studio's folders by name and not
  // clear their parent.
  write_file(root() / "data" / "other-app" / "keep", "not ours");
  auto result = uninstall(folder().string(), true);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE((*result)["removed_user_data"].get<bool>());
  for (const fs::path& removed : data) EXPECT_FALSE(fs::exists(removed)) << removed;
  EXPECT_TRUE(fs::exists(root() / "data" / "other-app" / "keep"));
  EXPECT_EQ(uninstall_percents(), (std::vector<int>{12, 34, 56, 74, 88, 100}));
  EXPECT_EQ(pauses_.size(), 4u + 5u);  // Install's four, then five.
}

TEST_F(UninstallTest, WindowsDataVariablesNameTheFoldersWhenSet) {
  fs::path roaming = root() / "roaming";
  fs::path local = root() / "local";
  set_env("APPDATA", roaming.string());
  set_env("LOCALAPPDATA", local.string());
  write_file(roaming / "Zelvorant" / "zelvorant-studio.db", "db");
  write_file(roaming / "dev.zelvorant.studio" / "x", "x");
  write_file(local / "dev.zelvorant.studio" / "x", "x");
  // The folder used when the variables are not set has to go as well, even though both are set
  // here.
  write_file(root() / "data" / "dev.zelvorant.studio" / "x", "x");
  ASSERT_TRUE(uninstall(folder().string(), true).ok());
  EXPECT_FALSE(fs::exists(roaming / "Zelvorant"));
  EXPECT_FALSE(fs::exists(roaming / "dev.zelvorant.studio"));
  EXPECT_FALSE(fs::exists(local / "dev.zelvorant.studio"));
  EXPECT_FALSE(fs::exists(root() / "data" / "dev.zelvorant.studio"));
}

TEST_F(UninstallTest, FromOutsideAFolderWithOtherFilesKeepsThem) {
  ASSERT_TRUE(install(folder().string(), false, false).ok());
  write_file(folder() / "notes.txt", "mine");
  auto result = uninstall(folder().string(), false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_FALSE(fs::exists(folder() / "Uninstall Zelvorant.exe"));
  EXPECT_EQ(read_file(folder() / "notes.txt"), "mine");
  // Keeping the folder for notes.txt must not leave anything pending in state_.
  EXPECT_TRUE(state_.take_pending() == std::nullopt);
}

TEST_F(UninstallTest, ProgramThatCannotBeRemovedStopsBeforeAnythingElse) {
  ASSERT_TRUE(install(folder().string()).ok());
  // A folder with a file in it takes the program's place, so removing it fails with ENOTEMPTY.
  // This works for root too, which missing write permission would not stop.
  fs::remove(folder() / "Zelvorant.exe");
  write_file(folder() / "Zelvorant.exe" / "inside", "x");
  auto result = uninstall(folder().string(), true);
  ASSERT_FALSE(result.ok());
  // No studio runs (that case is in running_studio_test.cpp): the text does not blame one.
  EXPECT_EQ(result.error().message,
            "Failed to remove '" + (folder() / "Zelvorant.exe").string() +
                "': " + std::error_code(ENOTEMPTY, std::generic_category()).message());
  // These three come after the program file, so they must all still be there. The uninstaller
  // matters most: without it the user could not try again.
  EXPECT_TRUE(fs::exists(desktop_entry_path()));
  EXPECT_TRUE(registry_key_exists());
  EXPECT_TRUE(fs::exists(folder() / "Uninstall Zelvorant.exe"));

  // Once the cause is gone, a retry succeeds.
  fs::remove_all(folder() / "Zelvorant.exe");
  EXPECT_TRUE(uninstall(folder().string(), false).ok());
  EXPECT_FALSE(registry_key_exists());
}

TEST_F(UninstallTest, BlankFolderIsRefused) {
  // Not simply empty: blanks and quotes must both be stripped before the folder is found to be
  // blank.
  auto result = uninstall("  \" \"  ", false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "Install directory path cannot be empty.");
  // The refusal comes before the first stage is reported, so the window never shows progress for
  // it.
  EXPECT_TRUE(events_.all().empty());
}

}  // namespace
}  // namespace zv::setup::testing
