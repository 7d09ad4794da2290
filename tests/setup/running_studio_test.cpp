// The installer against a real studio: the installed program started from the
// install folder holds its install lock, so uninstalling or installing over it
// fails at once and leaves everything in place; once it has ended, the same
// run succeeds and removes everything the studio left behind.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/app/install_lock.h"
#include "platform/linux/secrets/key_schema.h"
#include "platform/linux/secrets/secret_keys.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class RunningStudioTest : public InstallerTest {
 protected:
  RunningStudioTest() { use_payload(built_studio_bytes()); }

  fs::path folder() const { return root() / "apps" / "Zelvorant"; }
  fs::path program() const { return folder() / "Zelvorant.exe"; }
  fs::path database() const { return root() / "data" / "Zelvorant" / "zelvorant-studio.db"; }
  fs::path key_file() const { return root() / "config" / "Zelvorant" / "local-store.key"; }

  // Starts the installed studio serving its interface on loopback (there is no
  // display here) and waits until it holds its lock.
  std::unique_ptr<SpawnedProcess> start_studio() {
    auto studio = std::make_unique<SpawnedProcess>(
        std::vector<std::string>{program().string(), "--serve"}, environment_lines(env_));
    bool locked =
        eventually([&] { return lock_program_file(program(), /*exclusive=*/true).in_use; }, 20s);
    EXPECT_TRUE(locked) << "the studio never took its install lock";
    EXPECT_TRUE(eventually([&] { return fs::exists(database()); }, 20s));
    // The studio makes its key when it first protects a secret preference;
    // made here with its own routine, in its own place.
    EXPECT_TRUE(platform::load_or_create_key_file(key_file().parent_path()).has_value());
    return studio;
  }

  // What is left under the test's root that is a file, or that is named after
  // the product, relative to the root.
  std::vector<std::string> ours_left() const {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root())) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (!entry.is_directory() || name.find("zelvorant") != std::string::npos) {
        paths.push_back(entry.path().lexically_relative(root()).string());
      }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST_F(RunningStudioTest, UninstallFailsAtOnceWhileItRunsAndRemovesEverythingOnceItHasEnded) {
  ASSERT_TRUE(install(folder().string()).ok());
  auto studio = start_studio();
  ASSERT_TRUE(fs::exists(key_file()));

  auto refused = uninstall(folder().string(), true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Cannot remove '" + program().string() +
                                         "'. Please close Zelvorant Studio and try again. "
                                         "(Text file busy)");
  // Nothing went: the program, its entries, its registration, its data and key.
  for (const fs::path& kept : {program(), desktop_entry_path(), menu_entry_path(), database(),
                               key_file(), folder() / "Uninstall Zelvorant.exe"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_TRUE(registry_key_exists());

  ASSERT_TRUE(studio->end());
  auto removed = uninstall(folder().string(), true);
  ASSERT_TRUE(removed.ok()) << removed.error().message;
  // "Application, shortcuts, and all local data have been completely removed":
  // no file and nothing named after the product is left but the downloaded
  // installer (empty standard folders such as ~/Desktop stay).
  EXPECT_EQ(ours_left(), std::vector<std::string>{"downloads/zelvorant-setup"});
}

TEST_F(RunningStudioTest, KeepingLocalDataKeepsTheKeyWithThem) {
  ASSERT_TRUE(install(folder().string()).ok());
  start_studio()->end();
  auto removed = uninstall(folder().string(), false);
  ASSERT_TRUE(removed.ok()) << removed.error().message;
  EXPECT_FALSE(fs::exists(program()));
  EXPECT_TRUE(fs::exists(database()));
  EXPECT_TRUE(fs::exists(key_file()));
  // The registry's folders go; the key's folder holds the key and stays.
  EXPECT_FALSE(fs::exists(root() / "config" / "Zelvorant" / "registry"));
}

TEST_F(RunningStudioTest, InstallOverItFailsAtOnceLeavesItsProgramAndSucceedsOnceItHasEnded) {
  ASSERT_TRUE(install(folder().string()).ok());
  auto studio = start_studio();
  std::string before = read_file(program());
  use_payload(sample_bytes(200 * 1024, 7));

  auto refused = install(folder().string());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Cannot overwrite '" + program().string() +
                                         "'. Please close Zelvorant Studio and try again. "
                                         "(Text file busy)");
  EXPECT_EQ(read_file(program()), before);
  EXPECT_FALSE(fs::exists(folder() / "Zelvorant.exe.tmp"));

  ASSERT_TRUE(studio->end());
  auto installed = install(folder().string());
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  EXPECT_EQ(read_file(program()), payload_bytes_);
}

// Needs a Secret Service on the session bus, and removes the studio's entry
// there: it runs only when ZV_TEST_SECRET_SERVICE is set (a throw-away session,
// never the user's own keyring) and skips otherwise.
TEST_F(RunningStudioTest, TheSecretServiceEntryGoesWithTheLocalData) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (std::getenv("ZV_TEST_SECRET_SERVICE") == nullptr || bus == nullptr) {
    GTEST_SKIP() << "set ZV_TEST_SECRET_SERVICE=1 in a session with a throw-away Secret Service";
  }
  set_env("DBUS_SESSION_BUS_ADDRESS", bus);
  auto lookup_entry = [] {
    gchar* stored =
        secret_password_lookup_sync(platform::local_store_key_schema(), nullptr, nullptr,
                                    platform::kKeyPurposeAttribute, platform::kKeyPurpose, nullptr);
    bool found = stored != nullptr;
    secret_password_free(stored);
    return found;
  };
  GError* error = nullptr;
  bool stored = secret_password_store_sync(
      platform::local_store_key_schema(), SECRET_COLLECTION_DEFAULT, "test key", "00", nullptr,
      &error, platform::kKeyPurposeAttribute, platform::kKeyPurpose, nullptr);
  if (error != nullptr) g_error_free(error);
  if (!stored) GTEST_SKIP() << "no Secret Service answers on the session bus";
  ASSERT_TRUE(lookup_entry());

  ASSERT_TRUE(install(folder().string()).ok());
  ASSERT_TRUE(uninstall(folder().string(), false).ok());
  EXPECT_TRUE(lookup_entry());  // kept with the data
  ASSERT_TRUE(uninstall(folder().string(), true).ok());
  EXPECT_FALSE(lookup_entry());
}

TEST(InstallLock, SharedHoldersCoexistAndTheExclusiveClaimWaitsForNone) {
  TempFolder temp;
  fs::path file = temp.path() / "program";
  write_file(file, "x");
  ProgramLockAttempt first = lock_program_file(file, false);
  ProgramLockAttempt second = lock_program_file(file, false);
  ASSERT_TRUE(first.lock.held());
  ASSERT_TRUE(second.lock.held());
  ProgramLockAttempt claim = lock_program_file(file, true);
  EXPECT_TRUE(claim.in_use);
  EXPECT_FALSE(claim.lock.held());
  first = ProgramLockAttempt{};
  EXPECT_TRUE(lock_program_file(file, true).in_use);  // one holder is enough
  second = ProgramLockAttempt{};
  EXPECT_TRUE(lock_program_file(file, true).lock.held());

  ProgramLockAttempt missing = lock_program_file(temp.path() / "none", true);
  EXPECT_FALSE(missing.in_use);
  EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
}

TEST(RunningProgramPath, TheKernelsDeletedMarkIsDropped) {
  TempFolder temp;
  fs::path program = temp.path() / "Uninstall Zelvorant.exe";
  fs::copy_file("/bin/sleep", program);
  SpawnedProcess sleeper({program.string(), "30"}, {});
  fs::path link = "/proc/" + std::to_string(sleeper.pid()) + "/exe";
  ASSERT_TRUE(eventually([&] { return fs::read_symlink(link) == program; }, 5s));
  fs::remove(program);
  std::string text = fs::read_symlink(link).string();
  ASSERT_EQ(text, program.string() + " (deleted)");
  EXPECT_EQ(program_path_from_link(text), program);

  // A file that really is named so keeps its name.
  fs::path odd = temp.path() / "tool (deleted)";
  write_file(odd, "x");
  EXPECT_EQ(program_path_from_link(odd.string()), odd);
  EXPECT_EQ(program_path_from_link(" (deleted)"), fs::path(" (deleted)"));
}

}  // namespace
}  // namespace zv::setup::testing
