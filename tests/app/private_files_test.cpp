// The local database holds conversations and the sign-in: the data folder and
// the database files are private to the user, whatever an older run left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/store/sqlite.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

// Checks the permission bits that opening a database leaves on its folder, its file and the -wal
// and -shm companions, once for a new database and once for files widened beforehand. mode_of
// gives 0 for a path it cannot stat, so a missing file fails against 0600 or 0700. write_something
// switches to WAL mode and writes a row, which makes SQLite create the companions.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
  return info.st_mode & 07777;
}

void write_something(sqlite::Database& db) {
  ASSERT_TRUE(db.exec("PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(x);"
                      "INSERT INTO t VALUES (1);")
                  .ok());
}

TEST(PrivateFiles, ANewDatabaseAndItsFolderAreCreatedPrivate) {
  testing::TempDir dir;
  auto folder = dir / "Zelvorant";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  auto path = folder / "zelvorant-studio.db";
  auto db = sqlite::Database::open(path.string());
  ASSERT_TRUE(db.ok()) << db.error().message;
  // db must stay open through the checks, since SQLite normally removes both companions when the
  // last connection closes.
  write_something(*db);
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(path), 0600u);
  // SQLite gives its companions the database's own mode.
  EXPECT_EQ(mode_of(folder / "zelvorant-studio.db-wal"), 0600u);
  EXPECT_EQ(mode_of(folder / "zelvorant-studio.db-shm"), 0600u);
}

TEST(PrivateFiles, WideFilesFromAnEarlierRunAreTightenedOnOpen) {
  testing::TempDir dir;
  auto folder = dir / "Zelvorant";
  auto path = folder / "zelvorant-studio.db";
  {
    std::filesystem::create_directories(folder);
    auto db = sqlite::Database::open(path.string());
    ASSERT_TRUE(db.ok());
    write_something(*db);
  }
  // The close above normally removed the companions, so append mode creates them empty for the
  // chmod, or keeps what is there.
  for (const char* suffix : {"-wal", "-shm"}) std::ofstream(path.string() + suffix, std::ios::app);
  for (const auto& file : {path.string(), path.string() + "-wal", path.string() + "-shm"}) {
    ::chmod(file.c_str(), 0644);
  }
  ::chmod(folder.c_str(), 0755);

  auto db = sqlite::Database::open(path.string());
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(mode_of(folder), 0700u);
  for (const auto& file : {path.string(), path.string() + "-wal", path.string() + "-shm"}) {
    EXPECT_EQ(mode_of(file), 0600u) << file;
  }
  // The data is still there.
  auto rows = db->prepare("SELECT count(*) FROM t");
  ASSERT_TRUE(rows.ok());
  ASSERT_TRUE(*rows->step());
  EXPECT_EQ(rows->column_int(0), 1);
}

}  // namespace
}  // namespace zv
