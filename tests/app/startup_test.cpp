// Start-up as a real process: where the database goes, and the fatal texts that
// end the process before any window is shown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/store/local_store.h"
#include "core/store/secret_protector.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

// Runs the studio binary through a shell, with a fresh temporary directory for each test, and
// judges the run by its exit code, its printed text and the files it leaves. The expected codes
// are 0 for a completed start, 1 when the store cannot be set up and 2 for a refused option.
// stored_gateway opens the database in the test process after a run has ended, to see which
// address was kept.
struct Outcome {
  int exit_code = -1;
  std::string output;
};

// Runs the studio with a clean environment plus `vars`, capturing its output.
Outcome run_studio(const std::string& vars, const std::filesystem::path& cwd,
                   const std::string& arguments = "") {
  // env -i keeps the tester's own APPDATA or USERPROFILE away from the studio. The shell parses
  // `vars` and `arguments` unquoted, so callers quote values that hold blanks.
  std::string command = "cd '" + cwd.string() + "' && env -i PATH=/usr/bin:/bin " + vars +
                        " ZELVORANT_EXIT_AFTER_STARTUP=1 '" ZV_STUDIO_BINARY "' " + arguments +
                        " 2>&1";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  // Reading to the end before pclose keeps a talkative process from blocking on a full pipe.
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.output.append(buffer.data(), n);
  }
  int status = ::pclose(pipe);
  // This is the shell's status: a studio killed by signal 11 can show up as 139, while -1 means
  // that the shell itself was killed.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(Startup, AFileInTheWayOfTheFolderEndsTheProcessWithTheFolderText) {
  testing::TempDir dir;
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // studio starts.
  std::ofstream(dir / "roaming") << "not a folder";
  auto outcome = run_studio("APPDATA='" + (dir / "roaming").string() + "'", dir.path());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.output.find("failed to initialize local SQLite store"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("Не удалось создать папку локальной БД: "), std::string::npos)
      << outcome.output;
}

TEST(Startup, AFileThatIsNotADatabaseEndsTheProcessAndIsLeftAsItWas) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "roaming/Zelvorant");
  const auto db = dir / "roaming/Zelvorant/zelvorant-studio.db";
  // SQLite rejects this content because it lacks the header that a database file begins with.
  const std::string garbage(8192, 'x');
  std::ofstream(db, std::ios::binary) << garbage;
  auto outcome = run_studio("APPDATA='" + (dir / "roaming").string() + "'", dir.path());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.output.find("failed to initialize local SQLite store"), std::string::npos);
  EXPECT_NE(outcome.output.find("Ошибка инициализации схемы SQLite: "), std::string::npos)
      << outcome.output;
  EXPECT_EQ(read_file(db), garbage);
}

TEST(Startup, WithoutAnyDataFolderTheDatabaseGoesToTheWorkingDirectory) {
  testing::TempDir dir;
  // Neither APPDATA nor USERPROFILE is set here.
  auto outcome = run_studio("", dir.path());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "zelvorant-studio.db"));
}

TEST(Startup, ABlankAppDataFallsBackToTheUserProfile) {
  testing::TempDir dir;
  // The inner quotes carry three blanks through the shell, so APPDATA is set but blank.
  auto outcome = run_studio("APPDATA='   ' USERPROFILE='" + dir.path().string() + "'", dir.path());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "AppData/Roaming/Zelvorant/zelvorant-studio.db"));
}

std::optional<std::string> stored_gateway(const std::filesystem::path& db) {
  // No secret is read here, so the protector never gets a key.
  auto protector = std::make_shared<AesGcmSecretProtector>([] { return SecretKeys{}; });
  auto store = LocalStore::open(db, protector);
  EXPECT_TRUE(store.ok());
  auto value = (*store)->get_kv("gateway_url");
  EXPECT_TRUE(value.ok());
  return *value;
}

TEST(Startup, TheGatewayAddressComesFromTheOptionOrTheEnvironment) {
  testing::TempDir dir;
  const auto db = dir / "zelvorant-studio.db";
  auto from_env = run_studio("ZELVORANT_GATEWAY_URL=http://127.0.0.1:9101", dir.path());
  EXPECT_EQ(from_env.exit_code, 0) << from_env.output;
  EXPECT_EQ(stored_gateway(db), "http://127.0.0.1:9101");

  // The two ports differ, so finding 9202 shows that the option wins over both the environment and
  // the stored 9101.
  auto from_option = run_studio("ZELVORANT_GATEWAY_URL=http://127.0.0.1:9101", dir.path(),
                                "--gateway http://127.0.0.1:9202");
  EXPECT_EQ(from_option.exit_code, 0) << from_option.output;
  EXPECT_EQ(stored_gateway(db), "http://127.0.0.1:9202");

  // Without either, the stored address stays.
  EXPECT_EQ(run_studio("", dir.path()).exit_code, 0);
  EXPECT_EQ(stored_gateway(db), "http://127.0.0.1:9202");
}

TEST(Startup, ABadGatewayAddressEndsTheProcessBeforeAnythingIsWritten) {
  testing::TempDir dir;
  auto outcome = run_studio("", dir.path(), "--gateway gw.example.org");
  EXPECT_EQ(outcome.exit_code, 2);
  // Comparing the whole output also shows that nothing else was printed on either stream.
  EXPECT_EQ(outcome.output,
            "--gateway needs an http:// or https:// address with a host, not "
            "\"gw.example.org\"\n");
  // With no data folder set, a database would have appeared here, as the working directory test
  // shows.
  EXPECT_FALSE(std::filesystem::exists(dir / "zelvorant-studio.db"));
}

}  // namespace
}  // namespace zv
