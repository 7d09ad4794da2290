/*
 * Checks diff text at two levels: the pure functions new_file_diff and diff_page_of are called
 * directly, while get_git_diff and get_git_diff_page run through the harness against real folders.
 * The command tests share one pattern: make a repository, commit a baseline, change the working
 * tree, then compare the answer with exact text. Line splitting, header counts and the fixed "no
 * changes" text are therefore part of what is pinned here, and a change to any of them breaks
 * several tests at once.
 */
#include "core/workspace/git_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::commit_all;
using testing::init_repo;
using testing::numbered_lines;
using testing::TempDir;
using testing::write_file;

// A successful answer, not an error: the command returns it where the diff would be empty, so
// tests compare it through diff_text like any other text.
const std::string kNoChanges = "Нет несохранённых изменений относительно HEAD.";

TEST(NewFileDiff, AddsEveryLineUnderAHeaderThatCountsThemAll) {
  // The carriage return before a line feed is dropped, and a last line without a line feed still
  // counts and gains one in the output, giving 3 lines here.
  EXPECT_EQ(new_file_diff("src/new.txt", "one\r\ntwo\nthree"),
            "--- /dev/null\n+++ b/src/new.txt\n@@ -0,0 +1,3 @@\n+one\n+two\n+three\n");
  // An empty file still gets its header, with a count of 0 and no body.
  EXPECT_EQ(new_file_diff("empty.txt", ""), "--- /dev/null\n+++ b/empty.txt\n@@ -0,0 +1,0 @@\n");

  std::string long_diff = new_file_diff("long.txt", numbered_lines(600));
  EXPECT_NE(long_diff.find("@@ -0,0 +1,600 @@\n"), std::string::npos);
  EXPECT_NE(long_diff.find("+line 500\n"), std::string::npos);
  EXPECT_EQ(long_diff.find("+line 501\n"), std::string::npos);
  std::size_t body_lines = 0;
  for (char c : long_diff) body_lines += c == '\n' ? 1 : 0;
  // Three header lines (---, +++ and @@) plus 500 body lines; a cut-off notice ending in a line
  // feed would make this 504.
  EXPECT_EQ(body_lines, 3u + 500u);
}

// The same table runs against the interface's test core.
TEST(DiffPageOf, AnswersTheSharedTableOfPages) {
  std::ifstream file(ZV_SHARED_DIFF_PAGES);
  const Json table = Json::parse(file);
  for (const Json& call : table.at("calls")) {
    EXPECT_EQ(
        diff_page_of(call.at("text").get<std::string>(), call.at("from_line").get<std::size_t>(),
                     call.at("line_count").get<std::size_t>()),
        call.at("page"))
        << call.at("text");
  }
}

class GitDiffTest : public ::testing::Test {
 protected:
  // The file is Json rather than a string so that a test can pass nullptr, which asks for the
  // whole folder.
  Result<Json> diff(const fs::path& root, const Json& file) {
    return harness.call("get_git_diff", {{"root", root.native()}, {"filePath", file}});
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
  // it gives an empty string, so the caller carries on without reading a missing result.
  std::string diff_text(const fs::path& root, const Json& file) {
    auto result = diff(root, file);
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? result->get<std::string>() : std::string();
  }

  // Declared before repo, whose initial value is built from it, and destroyed after the harness,
  // since members go in reverse order.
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
  // A section for b.txt would have a header line ending in this text, as in "+++ b/b.txt".
  EXPECT_EQ(one.find("b.txt\n"), std::string::npos);
}

TEST_F(GitDiffTest, PagesGiveTheWholeDiffsLinesWithItsTotals) {
  init_repo(repo);
  write_file(repo / "a.txt", numbered_lines(30));
  // The explicit length keeps the zero byte, which would otherwise end the string; that byte is
  // what makes Git treat the file as binary.
  write_file(repo / "logo.bin", std::string("\x89PNG\0", 5));
  commit_all(repo);
  std::string changed = numbered_lines(30);
  // The longest line, with an emoji.
  changed.replace(changed.find("line 10\n"), 7, "line ten \xF0\x9F\x98\x80" + std::string(80, 'x'));
  write_file(repo / "a.txt", changed);
  write_file(repo / "logo.bin", std::string("\x89PNG\0\1", 6));

  std::string whole = diff_text(repo, nullptr);
  std::vector<std::string> lines;
  // Splits without dropping empty pieces: "a\nb\n" gives "a", "b" and "". When no line feed is
  // left, npos as the length takes the rest of the text.
  for (std::size_t start = 0;;) {
    std::size_t end = whole.find('\n', start);
    lines.push_back(whole.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.back(), "");  // The final line feed leaves an empty last line.
  // Measured in bytes: the changed line is "+" (1), "line ten " (9), the emoji (4) and 80 x's, 94
  // in all. The page counts UTF-16 units and so reports 92.
  std::size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());

  auto page = [&](std::int64_t from, std::int64_t count) {
    auto result = harness.call(
        "get_git_diff_page",
        {{"root", repo.native()}, {"filePath", nullptr}, {"fromLine", from}, {"lineCount", count}});
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? *result : Json();
  };
  const Json first = page(0, 3);
  EXPECT_EQ(first["lines"], Json(std::vector<std::string>(lines.begin(), lines.begin() + 3)));
  EXPECT_EQ(first["from_line"], 0);
  // The total is that of the whole diff, including the empty last line, not of the three lines
  // asked for.
  EXPECT_EQ(first["total_lines"], lines.size());
  EXPECT_EQ(first["binary_files"], 1);
  // The emoji is two UTF-16 units for its four bytes.
  EXPECT_EQ(first["widest"], widest - 2);

  // The last page stops at the last line; past it, a page is empty.
  const std::size_t total = lines.size();
  // Five lines are asked for from two before the end, so just two come back, the second being the
  // empty one.
  EXPECT_EQ(page(static_cast<std::int64_t>(total) - 2, 5)["lines"],
            Json(std::vector<std::string>(lines.end() - 2, lines.end())));
  EXPECT_EQ(page(static_cast<std::int64_t>(total), 5)["lines"], Json::array());
  // A clean tree pages the fixed text.
  write_file(repo / "a.txt", numbered_lines(30));
  // Both files must get their committed bytes back, or the tree would still differ from HEAD.
  write_file(repo / "logo.bin", std::string("\x89PNG\0", 5));
  EXPECT_EQ(page(0, 20000)["lines"], Json(std::vector<std::string>{kNoChanges}));

  // The limits are inclusive: 20000 was accepted just above, 20001 is refused, and so is 0. A
  // start of -1 is refused, while a start past the end is answered with an empty page.
  for (const auto& [from, count, error] :
       std::vector<std::tuple<std::int64_t, std::int64_t, std::string>>{
           {0, 20001,
            "invalid args `lineCount` for command `get_git_diff_page`: expected 1 to 20000"},
           {0, 0, "invalid args `lineCount` for command `get_git_diff_page`: expected 1 to 20000"},
           {-1, 1, "invalid args `fromLine` for command `get_git_diff_page`: expected 0 or more"},
       }) {
    auto refused = harness.call(
        "get_git_diff_page",
        {{"root", repo.native()}, {"filePath", nullptr}, {"fromLine", from}, {"lineCount", count}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, error);
  }
}

TEST_F(GitDiffTest, SynthesisesADiffForAFileGitDoesNotKnow) {
  init_repo(repo);
  write_file(repo / "seed.txt", "seed\n");
  commit_all(repo);
  write_file(repo / "notes/new file.txt", "one\ntwo\nthree\n");
  // A plain Git diff leaves untracked files out, so this text has the form new_file_diff gives.
  // The space in the name stays unquoted.
  EXPECT_EQ(diff_text(repo, "notes/new file.txt"),
            "--- /dev/null\n+++ b/notes/new file.txt\n@@ -0,0 +1,3 @@\n+one\n+two\n+three\n");
  // The whole folder does not include untracked files.
  EXPECT_EQ(diff_text(repo, nullptr), kNoChanges);
  // Files that are not text say so as Git does; files not there give the fixed text.
  write_file(repo / "binary.dat", std::string("\xFF\xFE\x00\x01", 4));
  // Apart from the zero byte this is plain ASCII, so it shows that one such byte is enough to
  // count as binary, whatever the file extension.
  write_file(repo / "nul.txt", std::string("a\0b\n", 4));
  EXPECT_EQ(diff_text(repo, "binary.dat"), "Binary files /dev/null and b/binary.dat differ\n");
  EXPECT_EQ(diff_text(repo, "nul.txt"), "Binary files /dev/null and b/nul.txt differ\n");
  EXPECT_EQ(diff_text(repo, "missing.txt"), kNoChanges);
  // A folder gets the fixed text even though it holds an untracked file; only a path to a file
  // itself is turned into a diff.
  EXPECT_EQ(diff_text(repo, "notes"), kNoChanges);
}

TEST_F(GitDiffTest, WorksWithoutCommitsAndOutsideRepositories) {
  init_repo(repo);
  write_file(repo / "first.txt", "hello\n");
  // Without a commit there is no HEAD to compare with, yet the answer is the fixed text and not an
  // error.
  EXPECT_EQ(diff_text(repo, nullptr), kNoChanges);
  EXPECT_EQ(diff_text(repo, "first.txt"),
            "--- /dev/null\n+++ b/first.txt\n@@ -0,0 +1,1 @@\n+hello\n");

  // Lies beside repo, not inside it, so Git finds no repository there through that folder.
  write_file(dir / "plain/readme.md", "# title\n");
  EXPECT_EQ(diff_text(dir / "plain", nullptr), kNoChanges);
  EXPECT_EQ(diff_text(dir / "plain", "readme.md"),
            "--- /dev/null\n+++ b/readme.md\n@@ -0,0 +1,1 @@\n+# title\n");
}

TEST_F(GitDiffTest, FailsOnlyWhenGitCannotStartInTheFolder) {
  auto missing = diff(dir / "missing", nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Ошибка git diff: No such file or directory");
  // A regular file as the root fails differently from a missing one: the system's reason after the
  // prefix changes from "No such file or directory" to "Not a directory".
  write_file(dir / "file.txt", "x");
  auto file_root = diff(dir / "file.txt", "x");
  ASSERT_FALSE(file_root.ok());
  EXPECT_EQ(file_root.error().message, "Ошибка git diff: Not a directory");
}

}  // namespace
}  // namespace zv
