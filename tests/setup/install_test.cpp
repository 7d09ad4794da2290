/*
 * Runs whole installs under the test's own root and checks the files, registry values, progress
 * events and error texts they leave. A test sets the payload and the running program on the
 * fixture, calls install() and then reads the effects. The run goes in a fixed order: create the
 * folder, unpack into a temporary file, put it in the program's place, copy the uninstaller, write
 * shortcuts, write the registry entry. The failure tests rely on that order to tell how far a run
 * got, and a failed run does not take back the program it has placed.
 */
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "setup/core/install_run.h"
#include "setup/core/installer_constants.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class InstallTest : public InstallerTest {
 protected:
  fs::path folder() const { return root() / "apps" / "Zelvorant"; }

  // Every extraction event between the one at 12 and the one at 74 follows the
  // thinning rule: from 15 up to 72, each at least 3 above the one before,
  // except repeated 72s.
  void expect_thinned_extraction(const std::vector<int>& percents) {
    auto start = std::find(percents.begin(), percents.end(), 12);
    auto end = std::find(percents.begin(), percents.end(), 74);
    // Both marks must be there, or the loop below would run past the end of the list.
    ASSERT_NE(start, percents.end());
    ASSERT_NE(end, percents.end());
    int last = 12;
    for (auto it = start + 1; it != end; ++it) {
      EXPECT_GE(*it, 15);
      EXPECT_LE(*it, 72);
      // After 12 the next value may be 15 and then 18, but 17 after 15 fails. Only 72 may repeat,
      // because the percent is capped there; a step from 70 to 72 would still be refused.
      if (!(*it == 72 && last == 72)) {
        EXPECT_GE(*it, last + 3) << "after " << last;
      }
      last = *it;
    }
  }
};

TEST_F(InstallTest, FreshInstallPlacesEverythingAndReportsEachStage) {
  // Blanks and quotes around the folder are part of the input here; the result must show the bare
  // path.
  auto result = install("  \"" + folder().string() + "\"  ");
  ASSERT_TRUE(result.ok()) << result.error().message;

  // /bin/true plays the running installer, so the uninstaller must be a byte-for-byte copy of it
  // and adds its size to the total.
  std::uint64_t uninstaller_size = fs::file_size("/bin/true");
  // Comparing the dumped text pins the order of the keys too.
  EXPECT_EQ(result->dump(), Json({{"install_dir", folder().string()},
                                  {"exe_path", (folder() / "Zelvorant.exe").string()},
                                  {"installed_bytes", payload_bytes_.size() + uninstaller_size}})
                                .dump());

  // The program, executable; the uninstaller copy; no temporary file left.
  EXPECT_EQ(read_file(folder() / "Zelvorant.exe"), payload_bytes_);
  EXPECT_TRUE((fs::status(folder() / "Zelvorant.exe").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  EXPECT_EQ(read_file(folder() / "Uninstall Zelvorant.exe"), read_file("/bin/true"));
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  EXPECT_TRUE(fs::exists(desktop_entry_path()));
  EXPECT_TRUE(fs::exists(menu_entry_path()));

  // Stages in order, with the fixed percents and details around the extraction.
  auto events = events_.all();
  // The least possible count is 6 and 12, one extraction step, then the five fixed percents 74 to
  // 100. It also guards the indexing from the end below.
  ASSERT_GE(events.size(), 8u);
  EXPECT_EQ(events.front().event, "install-progress");
  EXPECT_EQ(events.front().payload.dump(),
            Json({{"percent", 6}, {"stage", "preparing"}, {"detail", folder().string()}}).dump());
  EXPECT_EQ(events_.stages(), (std::vector<std::string>{"preparing", "extracting", "uninstaller",
                                                        "shortcuts", "registry", "done"}));
  std::vector<int> percents = events_.percents();
  EXPECT_EQ(percents[1], 12);
  EXPECT_EQ(std::vector<int>(percents.end() - 5, percents.end()),
            (std::vector<int>{74, 80, 88, 95, 100}));
  EXPECT_EQ(events.back().payload["detail"], "Zelvorant Studio");
  // Counted from the end because the number of extraction events varies with the payload: third
  // from last is 88, the shortcuts, and fourth from last is 80, the uninstaller.
  EXPECT_EQ(events[events.size() - 3].payload["detail"], "Zelvorant.desktop");
  EXPECT_EQ(events[events.size() - 4].payload["detail"], "Uninstall Zelvorant.exe");
  expect_thinned_extraction(percents);
  // A payload that is written whole reaches 72.
  EXPECT_NE(std::find(percents.begin(), percents.end(), 72), percents.end());
  EXPECT_EQ(pauses_, (std::vector<std::chrono::milliseconds>{120ms, 90ms, 90ms, 140ms}));

  // The uninstall entry: eleven values in their fixed order and types.
  std::string stored = read_file(root() /
                                 "config/Zelvorant/registry/Software/Microsoft/Windows/"
                                 "CurrentVersion/Uninstall/Zelvorant.json");
  // The stored file is parsed directly because looking values up by name would not show their
  // order.
  Json values = Json::parse(stored);
  std::vector<std::string> names;
  for (const auto& [name, _] : values.items()) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"DisplayName", "DisplayVersion", "Publisher", "DisplayIcon",
                                      "UninstallString", "QuietUninstallString", "InstallLocation",
                                      "URLInfoAbout", "EstimatedSize", "NoModify", "NoRepair"}));
  EXPECT_EQ(registry_value("DisplayName").text, "Zelvorant Studio");
  EXPECT_EQ(registry_value("DisplayVersion").text, "1.0.0");
  EXPECT_EQ(registry_value("Publisher").text,
            std::string("Zelvorant (") + kProductSiteDomain + ")");
  EXPECT_EQ(registry_value("DisplayIcon").text, (folder() / "Zelvorant.exe").string());
  // The path is quoted because the file name holds a space, at which a command line would
  // otherwise split.
  std::string uninstall = "\"" + (folder() / "Uninstall Zelvorant.exe").string() + "\" --uninstall";
  EXPECT_EQ(registry_value("UninstallString").text, uninstall);
  EXPECT_EQ(registry_value("QuietUninstallString").text, uninstall);
  EXPECT_EQ(registry_value("InstallLocation").text, folder().string());
  EXPECT_EQ(registry_value("URLInfoAbout").text, kProductSiteUrl);
  RegistryValue size = registry_value("EstimatedSize");
  EXPECT_EQ(size.type, RegistryValueType::dword);
  // The size is kept in whole KiB, with the remainder cut off.
  EXPECT_EQ(size.number, (payload_bytes_.size() + uninstaller_size) / 1024);
  EXPECT_EQ(registry_value("NoModify").number, 1u);
  EXPECT_EQ(registry_value("NoRepair").number, 1u);
}

TEST_F(InstallTest, InstallOverAnEarlierOneReplacesItsPartsAndKeepsOtherFiles) {
  ASSERT_TRUE(install(folder().string()).ok());
  // A file the installer does not know; it must survive the second run.
  write_file(folder() / "notes.txt", "mine");
  write_file(desktop_entry_path(), "stale");
  write_file(menu_entry_path(), "stale");
  write_file(folder() / "Uninstall Zelvorant.exe", "old uninstaller");
  write_file(folder() / "Zelvorant.exe.tmp", "left from a failed run");
  {
    // The block ends the life of this key before the install opens the same one.
    auto key = registry_.create_key(kUninstallKey);
    ASSERT_TRUE(key.ok());
    for (const char* name :
         {"DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "UninstallString",
          "QuietUninstallString", "InstallLocation", "URLInfoAbout"}) {
      ASSERT_TRUE((*key)->set_string(name, "stale").ok());
    }
    for (const char* name : {"EstimatedSize", "NoModify", "NoRepair"}) {
      ASSERT_TRUE((*key)->set_dword(name, 999).ok());
    }
  }

  // payload_bytes_ now holds the new payload, so the comparison below asks for the second program.
  use_payload(sample_bytes(200 * 1024, 2));
  auto result = install(folder().string());
  ASSERT_TRUE(result.ok()) << result.error().message;

  EXPECT_EQ(read_file(folder() / "Zelvorant.exe"), payload_bytes_);
  EXPECT_EQ(read_file(folder() / "Uninstall Zelvorant.exe"), read_file("/bin/true"));
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  EXPECT_EQ(read_file(folder() / "notes.txt"), "mine");
  EXPECT_NE(read_file(desktop_entry_path()).find("[Desktop Entry]"), std::string::npos);
  EXPECT_NE(read_file(menu_entry_path()).find("[Desktop Action Uninstall]"), std::string::npos);
  EXPECT_EQ(registry_value("DisplayName").text, "Zelvorant Studio");
  EXPECT_EQ(registry_value("DisplayVersion").text, "1.0.0");
  EXPECT_EQ(registry_value("Publisher").text,
            std::string("Zelvorant (") + kProductSiteDomain + ")");
  EXPECT_EQ(registry_value("DisplayIcon").text, (folder() / "Zelvorant.exe").string());
  EXPECT_NE(registry_value("UninstallString").text, "stale");
  EXPECT_NE(registry_value("QuietUninstallString").text, "stale");
  EXPECT_EQ(registry_value("InstallLocation").text, folder().string());
  EXPECT_EQ(registry_value("URLInfoAbout").text, kProductSiteUrl);
  EXPECT_EQ(registry_value("EstimatedSize").number,
            (payload_bytes_.size() + fs::file_size("/bin/true")) / 1024);
  EXPECT_EQ(registry_value("NoModify").number, 1u);
  EXPECT_EQ(registry_value("NoRepair").number, 1u);
}

TEST_F(InstallTest, WithoutShortcutOptionsNoEntryIsWrittenButTheStageIsReported) {
  ASSERT_TRUE(install(folder().string(), false, false).ok());
  EXPECT_FALSE(fs::exists(desktop_entry_path()));
  EXPECT_FALSE(fs::exists(menu_entry_path()));
  auto percents = events_.percents();
  // 88 belongs to the shortcuts stage, which is reported even when it has nothing to write.
  EXPECT_NE(std::find(percents.begin(), percents.end(), 88), percents.end());
}

TEST_F(InstallTest, RunningAsTheUninstallerCopySkipsTheCopyButCountsItsSize) {
  fs::path copy = folder() / "Uninstall Zelvorant.exe";
  write_file(copy, std::string(5000, 'u'));
  // Source and target of the uninstaller copy are now one file, so the run leaves it alone and
  // just adds its size: 700 + 5000 = 5700 bytes, which is 5.57 KiB and is stored as 5.
  running_program_ = copy;
  use_payload(std::string(700, 'p'));

  auto result = install(folder().string(), false, false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ((*result)["installed_bytes"], 5700);
  EXPECT_EQ(read_file(copy), std::string(5000, 'u'));
  EXPECT_EQ(registry_value("EstimatedSize").number, 5u);
}

TEST_F(InstallTest, SmallInstallationsCountAtLeastOneKibibyte) {
  running_program_.reset();  // Unknown running program: the copy counts 0.
  use_payload(std::string(1000, 'x'));
  auto result = install(folder().string(), false, false);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ((*result)["installed_bytes"], 1000);
  // 1000 / 1024 would be 0, so the size is raised to 1.
  EXPECT_EQ(registry_value("EstimatedSize").number, 1u);
  EXPECT_FALSE(fs::exists(folder() / "Uninstall Zelvorant.exe"));

  EXPECT_EQ(estimated_size_kib(0), 1u);
  EXPECT_EQ(estimated_size_kib(1023), 1u);
  // The sum is 14,895,616 bytes, or 14,546.5 KiB; the half is dropped, not rounded up.
  EXPECT_EQ(estimated_size_kib(7'545'344 + 7'350'272), 14'546u);
}

TEST_F(InstallTest, ExtractionPercentRunsFrom12To72) {
  // The percent is 12 plus 60 times the share written, so 500 of 1000 gives 12 + 30 = 42. More
  // bytes than declared still give 72.
  EXPECT_EQ(extraction_percent(0, 1000), 12);
  EXPECT_EQ(extraction_percent(1000, 1000), 72);
  EXPECT_EQ(extraction_percent(2000, 1000), 72);
  EXPECT_EQ(extraction_percent(25, 1000), 14);  // 13.5 rounds away from zero.
  EXPECT_EQ(extraction_percent(500, 1000), 42);
}

TEST_F(InstallTest, APayloadShorterThanItsDeclaredSizeShowsNo72) {
  // The declared size is larger than what the stream holds: the computed value
  // stops short of 72, and the next event is the fixed 74.
  std::string program = sample_bytes(640 * 1024, 3);
  // With twice the real size declared, the share written ends at one half, so the percent gets no
  // further than 12 + 30 = 42.
  use_compressed_payload(gzip(program), program.size() * 2);
  ASSERT_TRUE(install(folder().string(), false, false).ok());
  auto percents = events_.percents();
  EXPECT_EQ(std::find(percents.begin(), percents.end(), 72), percents.end());
  expect_thinned_extraction(percents);
}

TEST_F(InstallTest, BlankInstallFolderIsRefusedBeforeAnyEvent) {
  // Tabs and line breaks count as blanks too, and quotes around nothing do not make a path.
  for (const char* folder_text : {"", "   ", "\"\"", "  \" \"  ", "\t\"\n\""}) {
    auto result = install(folder_text);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Install directory path cannot be empty.");
  }
  EXPECT_TRUE(events_.all().empty());
}

TEST_F(InstallTest, DamagedPayloadFailsAndLeavesTheInstalledProgramUntouched) {
  // A good install comes first, so there is a working program that the failed runs could harm.
  ASSERT_TRUE(install(folder().string(), false, false).ok());
  std::string installed = read_file(folder() / "Zelvorant.exe");

  std::string good = gzip(sample_bytes(300 * 1024, 4));
  std::string flipped_body = good;
  // A changed bit in the middle may break the compressed data itself or only alter the output, in
  // which case the checksum has to catch it.
  flipped_body[flipped_body.size() / 2] ^= 0x01;
  std::string flipped_checksum = good;
  // A gzip stream ends with four checksum bytes and four length bytes, so the sixth byte from the
  // end lies in the checksum. The data before it still unpacks without an error.
  flipped_checksum[flipped_checksum.size() - 6] ^= 0x01;
  std::string bad_header = good;
  // The first byte is part of the gzip signature, so this stream is refused at its start.
  bad_header[0] = 'x';
  // This stream stops before its end mark; running out of input must not pass for a finished
  // program.
  std::string truncated = good.substr(0, good.size() / 3);

  for (const std::string& payload : {flipped_body, flipped_checksum, bad_header, truncated}) {
    use_compressed_payload(payload, 300 * 1024);
    auto result = install(folder().string(), false, false);
    ASSERT_FALSE(result.ok());
    // rfind with position 0 tests for a prefix. The cause after it must be present, but its
    // wording is left open.
    EXPECT_EQ(result.error().message.rfind("Failed to decompress payload: ", 0), 0u)
        << result.error().message;
    EXPECT_GT(result.error().message.size(), std::string("Failed to decompress payload: ").size());
    // Unpacking goes to the temporary file, and the program is replaced only after the whole
    // stream has proved good.
    EXPECT_EQ(read_file(folder() / "Zelvorant.exe"), installed);
    // The temporary file stays for the next run to replace.
    EXPECT_TRUE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  }
}

TEST_F(InstallTest, EmptyPayloadIsRefusedAndItsTemporaryFileRemoved) {
  // An empty payload unpacks without an error to zero bytes, so a check of its own has to refuse
  // it. Unlike a damaged payload, it leaves no temporary file.
  use_payload("");
  auto result = install(folder().string(), false, false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "Decompressed Zelvorant.exe is empty.");
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe"));
}

TEST_F(InstallTest, ProgramThatCannotBeReplacedFailsWithoutBlamingARunningStudio) {
  // No studio runs here (that case is in running_studio_test.cpp); what cannot
  // be deleted is, for example, a folder with content in its place.
  write_file(folder() / "Zelvorant.exe" / "inside", "x");
  auto result = install(folder().string(), false, false);
  ASSERT_FALSE(result.ok());
  // The reason is built from ENOTEMPTY, so the test does not depend on the system's wording of it.
  EXPECT_EQ(result.error().message,
            "Failed to replace '" + (folder() / "Zelvorant.exe").string() +
                "': " + std::error_code(ENOTEMPTY, std::generic_category()).message());
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));
  EXPECT_TRUE(fs::exists(folder() / "Zelvorant.exe" / "inside"));
  // The registry comes after the program is in place, so a failed replacement leaves no uninstall
  // entry.
  EXPECT_FALSE(registry_key_exists());
}

TEST_F(InstallTest, FolderThatCannotBeCreatedFailsWithItsPath) {
  write_file(root() / "blocker", "a file where a folder should be");
  // The parent is a plain file, so no folder can be created beneath it.
  fs::path target = root() / "blocker" / "Zelvorant";
  auto result = install(target.string());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(
      result.error().message.rfind("Failed to create directory '" + target.string() + "': ", 0), 0u)
      << result.error().message;
  // 6 is sent before the folder is created and 12 after it, so the run stopped between the two.
  EXPECT_EQ(events_.percents(), std::vector<int>{6});
}

TEST_F(InstallTest, RegistryThatCannotBeOpenedFailsTheLastStep) {
  // The file takes the place of the folder that holds the registry keys, so opening the key fails.
  write_file(root() / "config" / "Zelvorant" / "registry", "a file where a folder should be");
  auto result = install(folder().string(), false, false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message.rfind("Failed to open Uninstall registry key: ", 0), 0u)
      << result.error().message;
  // The program placed earlier stays, although the install as a whole reports failure.
  EXPECT_TRUE(fs::exists(folder() / "Zelvorant.exe"));
  // 95 is sent before the registry is touched, so it is the last event of this run.
  EXPECT_EQ(events_.percents().back(), 95);
}

TEST_F(InstallTest, ShortcutThatCannotBeWrittenFailsTheInstall) {
  write_file(home() / "Desktop", "a file where a folder should be");
  auto result = install(folder().string(), true, false);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message.rfind(
                "Failed to create shortcut '" + desktop_entry_path().string() + "': ", 0),
            0u)
      << result.error().message;
  // Shortcuts come before the registry, so a failure there leaves no uninstall entry.
  EXPECT_FALSE(registry_key_exists());
}

TEST_F(InstallTest, BadArgumentsAreRefusedBeforeTheRunStarts) {
  // Without any options the message names the command; with a field of the wrong type it names
  // that field.
  auto missing = call("start_install", Json::object());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("start_install"), std::string::npos);
  auto wrong = call("start_install", {{"options",
                                       {{"install_dir", folder().string()},
                                        {"create_desktop_shortcut", "yes"},
                                        {"create_start_menu_shortcut", false}}}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_NE(wrong.error().message.find("create_desktop_shortcut"), std::string::npos);
  EXPECT_TRUE(events_.all().empty());
  EXPECT_FALSE(fs::exists(folder()));
}

}  // namespace
}  // namespace zv::setup::testing
