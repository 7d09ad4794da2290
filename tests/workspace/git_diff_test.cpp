#include "core/workspace/git_diff.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::commit_all;
using testing::init_repo;
using testing::numbered_lines;
using testing::TempDir;
using testing::write_file;

const std::string kNoChanges = "Нет несохранённых изменений относительно HEAD.";

TEST(NewFileDiff, AddsEveryLineUnderAHeaderThatCountsThemAll) {
  EXPECT_EQ(new_file_diff("src/new.txt", "one\r\ntwo\nthree"),
            "--- /dev/null\n+++ b/src/new.txt\n@@ -0,0 +1,3 @@\n+one\n+two\n+three\n");
  EXPECT_EQ(new_file_diff("empty.txt", ""), "--- /dev/null\n+++ b/empty.txt\n@@ -0,0 +1,0 @@\n");

  std::string long_diff = new_file_diff("long.txt", numbered_lines(600));
  EXPECT_NE(long_diff.find("@@ -0,0 +1,600 @@\n"), std::string::npos);
  EXPECT_NE(long_diff.find("+line 500\n"), std::string::npos);
  EXPECT_EQ(long_diff.find("+line 501\n"), std::string::npos);
  std::size_t body_lines = 0;
  for (char c : long_diff) body_lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(body_lines, 3u + 500u);
}

class GitDiffTest : public ::testing::Test {
 protected:
  Result<Json> diff(const fs::path& root, const Json& file) {
    return harness.call("get_git_diff", {{"root", root.native()}, {"filePath", file}});
  }
  std::string diff_text(const fs::path& root, const Json& file) {
    auto result = diff(root, file);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? result->get<std::string>() : std::string();
  }

  TempDir dir;
  fs::path repo = dir / "repo";
  testing::WorkspaceHarness harness;
};

TEST_F(GitDiffTest, ShowsChangesAgainstHeadForTheFolderOrOneFile) {
  init_repo(repo);
  write_file(repo / "a.txt", "old\n");
  write_file(repo / "b.txt", "keep\n");
  commit_all(repo);
  EXPECT_EQ(diff_text(repo, nullptr), kNoChanges);

  write_file(repo / "a.txt", "new\n");
  write_file(repo / "b.txt", "changed\n");
  std::string whole = diff_text(repo, nullptr);
  EXPECT_NE(whole.find("-old\n+new\n"), std::string::npos);
  EXPECT_NE(whole.find("+changed\n"), std::string::npos);
  // A blank file name means the whole folder.
  EXPECT_EQ(diff_text(repo, "  "), whole);

  std::string one = diff_text(repo, "a.txt");
  EXPECT_NE(one.find("diff --git a/a.txt b/a.txt\n"), std::string::npos);
  EXPECT_EQ(one.find("b.txt\n"), std::string::npos);
}

TEST_F(GitDiffTest, SynthesisesADiffForAFileGitDoesNotKnow) {
  init_repo(repo);
  write_file(repo / "seed.txt", "seed\n");
  commit_all(repo);
  write_file(repo / "notes/new file.txt", "one\ntwo\nthree\n");
  EXPECT_EQ(diff_text(repo, "notes/new file.txt"),
            "--- /dev/null\n+++ b/notes/new file.txt\n@@ -0,0 +1,3 @@\n+one\n+two\n+three\n");
  // The whole folder does not include untracked files.
  EXPECT_EQ(diff_text(repo, nullptr), kNoChanges);
  // Files that are not text say so as Git does; files not there give the fixed text.
  write_file(repo / "binary.dat", std::string("\xFF\xFE\x00\x01", 4));
  write_file(repo / "nul.txt", std::string("a\0b\n", 4));
  EXPECT_EQ(diff_text(repo, "binary.dat"), "Binary files /dev/null and b/binary.dat differ\n");
  EXPECT_EQ(diff_text(repo, "nul.txt"), "Binary files /dev/null and b/nul.txt differ\n");
  EXPECT_EQ(diff_text(repo, "missing.txt"), kNoChanges);
  EXPECT_EQ(diff_text(repo, "notes"), kNoChanges);
}

TEST_F(GitDiffTest, WorksWithoutCommitsAndOutsideRepositories) {
  init_repo(repo);
  write_file(repo / "first.txt", "hello\n");
  EXPECT_EQ(diff_text(repo, nullptr), kNoChanges);
  EXPECT_EQ(diff_text(repo, "first.txt"),
            "--- /dev/null\n+++ b/first.txt\n@@ -0,0 +1,1 @@\n+hello\n");

  write_file(dir / "plain/readme.md", "# title\n");
  EXPECT_EQ(diff_text(dir / "plain", nullptr), kNoChanges);
  EXPECT_EQ(diff_text(dir / "plain", "readme.md"),
            "--- /dev/null\n+++ b/readme.md\n@@ -0,0 +1,1 @@\n+# title\n");
}

TEST_F(GitDiffTest, FailsOnlyWhenGitCannotStartInTheFolder) {
  auto missing = diff(dir / "missing", nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Ошибка git diff: No such file or directory");
  write_file(dir / "file.txt", "x");
  auto file_root = diff(dir / "file.txt", "x");
  ASSERT_FALSE(file_root.ok());
  EXPECT_EQ(file_root.error().message, "Ошибка git diff: Not a directory");
}

}  // namespace
}  // namespace zv
