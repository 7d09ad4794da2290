/*
 * Runs the file read and write commands without a project root and checks their answers against
 * the real file system. Most tests build files, links or pipes in a temporary folder, call a
 * command through the harness, then compare the returned text or error and look at the disk again.
 * Listing the folder afterwards proves that a write, finished or failed, left no extra file
 * behind. The last test calls the write function directly, under a lowered file size limit of the
 * process.
 */
#include "core/workspace/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

class FileIoTest : public ::testing::Test {
 protected:
  // Passes no `root`, so the path is not confined to a project and a test may also name a device
  // such as /dev/zero.
  Result<Json> read(const fs::path& path) {
    return harness.call("read_project_file", {{"path", path.native()}});
  }
  Result<Json> write(const fs::path& path, const std::string& content) {
    return harness.call("write_project_file", {{"path", path.native()}, {"content", content}});
  }
  // Names in the folder other than the expected ones (left-over temporaries).
  std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder)) {
      result.push_back(entry.path().filename().native());
    }
    // Directory iteration has no defined order, so the names are sorted to compare equal to a
    // fixed list.
    std::sort(result.begin(), result.end());
    return result;
  }

  // Declared before the harness and so destroyed after it: the folder is still there while the
  // harness shuts down.
  TempDir dir;
  testing::WorkspaceHarness harness;
};

TEST_F(FileIoTest, ReadsUpToTwoMebibytesAndRefusesOneByteMore) {
  // The limit is 2 * 1024 * 1024 = 2097152 bytes and is inclusive; the second file is one byte
  // longer.
  write_file(dir / "exact.txt", std::string(2'097'152, 'a'));
  write_file(dir / "over.txt", std::string(2'097'153, 'a'));
  auto exact = read(dir / "exact.txt");
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ(exact->get<std::string>().size(), 2'097'152u);
  auto over = read(dir / "over.txt");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message, "Файл слишком большой (> 2 МБ) для встроенного редактора.");
}

TEST_F(FileIoTest, ReadsTextAsItIsWithInvalidBytesReplaced) {
  // The leading byte order mark and the CRLF must survive. 0xFF is never valid in UTF-8, and 0xC3
  // needs a continuation byte but meets "(", so each becomes one U+FFFD and the "(" stays.
  write_file(dir / "mixed.txt", "\xEF\xBB\xBFok\r\nпривет \xFF\xC3(\n");
  auto text = read(dir / "mixed.txt");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "\xEF\xBB\xBFok\r\nпривет \xEF\xBF\xBD\xEF\xBF\xBD(\n");
}

TEST_F(FileIoTest, ReadFailuresCarryTheSystemsText) {
  fs::create_directories(dir / "folder");
  // A folder can be opened for reading and fails only at the read, hence a different prefix from
  // the two failures to open below.
  auto folder = read(dir / "folder");
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().message, "Ошибка чтения файла: Is a directory");
  auto missing = read(dir / "missing.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Не удалось открыть файл: No such file or directory");
  fs::create_symlink("loop", dir / "loop");
  auto loop = read(dir / "loop");
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().message, "Не удалось открыть файл: Too many levels of symbolic links");
}

TEST_F(FileIoTest, SpecialFilesNeverHoldTheCall) {
  // A pipe without a writer and a device without end both answer at once.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A plain blocking open would wait here for a writer, so a regression shows up as a hanging
  // test, not as a failed check.
  auto pipe = read(dir / "pipe");
  ASSERT_TRUE(pipe.ok());
  EXPECT_EQ(*pipe, "");
  // The device reports no useful size in advance, so the limit has to hold for the bytes actually
  // read.
  auto endless = read("/dev/zero");
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ(endless.error().message, "Файл слишком большой (> 2 МБ) для встроенного редактора.");
}

TEST_F(FileIoTest, WritesBytesAsGivenCreatingMissingFolders) {
  fs::path path = dir / "new/deeper/file.txt";
  ASSERT_TRUE(write(path, "line\r\nстрока\n").ok());
  EXPECT_EQ(read_file(path), "line\r\nстрока\n");
  // The second write replaces existing text with nothing: the file must remain, with length 0, and
  // success is answered with JSON null.
  auto result = write(path, "");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, Json(nullptr));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(entries(path.parent_path()), (std::vector<std::string>{"file.txt"}));
}

TEST_F(FileIoTest, KeepsPermissionBits) {
  fs::path script = dir / "run.sh";
  write_file(script, "old");
  // Mode 0750, which differs from what a newly created file would normally get, so lost bits would
  // show.
  fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(write(script, "#!/bin/sh\n").ok());
  EXPECT_EQ(fs::status(script).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(FileIoTest, WritesThroughALinkAndKeepsTheLink) {
  write_file(dir / "target/real.txt", "old");
  fs::create_symlink("target/real.txt", dir / "link.txt");  // Relative, as editors make them.
  ASSERT_TRUE(write(dir / "link.txt", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(read_file(dir / "target/real.txt"), "new");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"link.txt", "target"}));

  // A link to a file that does not exist yet creates it.
  fs::create_symlink(dir / "target/later.txt", dir / "later-link");
  // The link dangles at this point, so the write has to follow it to a target that is not there
  // yet.
  ASSERT_TRUE(write(dir / "later-link", "made").ok());
  EXPECT_EQ(read_file(dir / "target/later.txt"), "made");
}

TEST_F(FileIoTest, WriteFailuresLeaveEverythingAsItWas) {
  write_file(dir / "blocker", "a file");
  auto parent = write(dir / "blocker/child.txt", "x");
  ASSERT_FALSE(parent.ok());
  // `rfind` with position 0 matches only at the start, so this checks the prefix and leaves the
  // system's text after it open.
  EXPECT_EQ(parent.error().message.rfind("Не удалось создать папку для файла: ", 0), 0u)
      << parent.error().message;

  fs::create_directories(dir / "folder");
  write_file(dir / "folder/kept.txt", "kept");
  auto onto_folder = write(dir / "folder", "x");
  ASSERT_FALSE(onto_folder.ok());
  EXPECT_EQ(onto_folder.error().message, "Ошибка записи файла: Is a directory");
  EXPECT_EQ(read_file(dir / "folder/kept.txt"), "kept");

  fs::create_symlink("b", dir / "a");
  fs::create_symlink("a", dir / "b");
  auto loop = write(dir / "a", "x");
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().message, "Ошибка записи файла: Too many levels of symbolic links");

  // Covers all three failed writes at once; the looping links are listed by name without being
  // followed.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"a", "b", "blocker", "folder"}));
  EXPECT_EQ(read_file(dir / "blocker"), "a file");
}

TEST_F(FileIoTest, AWriteThatFailsHalfWayKeepsTheOldContent) {
  // A file size limit makes the write fail part of the way through, as a full
  // disk would.
  fs::path path = dir / "notes.txt";
  write_file(path, "the old content");
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
  // error instead.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised again without privileges. The 1000000
  // bytes written below exceed it tenfold.
  small.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Status status = write_project_file(path.native(), std::string(1'000'000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  // Checked only after the limit and handler are restored, since a failed ASSERT returns at once
  // and both settings apply to the whole process.
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "Ошибка записи файла: File too large");
  EXPECT_EQ(read_file(path), "the old content");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"notes.txt"}));
}

}  // namespace
}  // namespace zv
