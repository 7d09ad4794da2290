/*
 * Checks how Git's status and line counts become the list of changed files. The parsers
 * add_numstat, parse_porcelain and count_porcelain_entries are fed hand-written Git output, and
 * get_git_status is then called through the harness on real repositories. The rows carry staged
 * and unstaged counts added together, plus counts for untracked files, and the totals cover just
 * the rows listed. The last two tests pin that a status request leaves the index file alone, first
 * by its effect and then by the environment variable given to Git.
 */
#include "core/workspace/git_status.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/workspace/git_runner.h"
#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::commit_all;
using testing::git;
using testing::init_repo;
using testing::numbered_lines;
using testing::TempDir;
using testing::write_file;

TEST(Numstat, SumsRunsAndReadsOnlyPlainCounts) {
  // One map takes both calls, because counts for the same path add up: src/a.txt gets 3 + 2 added
  // and 1 + 4 deleted.
  LineCountMap counts;
  // Git writes "-" for both counts of a binary file, which reads as 0 but still makes an entry. A
  // leading plus sign is accepted.
  add_numstat("3\t1\tsrc/a.txt\n-\t-\timage.png\n+5\t0\tplus.txt\n", counts);
  // A count that cannot be read becomes 0 without losing the rest of its row: 4294967296 is one
  // more than 32 unsigned bits hold, yet the 7 beside it is kept. Rows with fewer than three
  // tab-separated fields make no entry.
  add_numstat("2\t4\tsrc/a.txt\r\n4294967296\t7\tbig.txt\nnot a line\n1\t2\n x \t1\tdir\\b.txt\n",
              counts);
  EXPECT_EQ(counts["src/a.txt"].added, 5u);
  EXPECT_EQ(counts["src/a.txt"].deleted, 5u);
  EXPECT_EQ(counts["image.png"].added, 0u);
  EXPECT_EQ(counts["plus.txt"].added, 5u);
  EXPECT_EQ(counts["big.txt"].added, 0u);
  EXPECT_EQ(counts["big.txt"].deleted, 7u);
  // Backslashes in a path are turned into slashes, so the entry is found under the slash form.
  EXPECT_EQ(counts["dir/b.txt"].deleted, 1u);
  EXPECT_EQ(counts.size(), 5u);
}

TEST(Porcelain, ReadsCodesAndPathsAsTheStatusListShowsThem) {
  // The two-column code is trimmed, so " M" becomes "M" and no longer tells which column it stood
  // in. A rename keeps its new path, quotes are removed, and a code without a path or an empty
  // line is skipped.
  auto entries = parse_porcelain(
      " M src/main.rs\n"
      "MM both.txt\r\n"
      "R  old.txt -> new.txt\n"
      "R  \"old name.txt\" -> \"new name.txt\"\n"
      "?? \"with space/file one.txt\"\n"
      "A  dir\\win.txt\n"
      "??\n"
      "\n"
      "D  gone.txt\n",
      120);
  std::vector<std::pair<std::string, std::string>> got;
  got.reserve(entries.size());
  for (const auto& entry : entries) got.emplace_back(entry.status, entry.path);
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, std::string>>{{"M", "src/main.rs"},
                                                              {"MM", "both.txt"},
                                                              {"R", "new.txt"},
                                                              {"R", "new name.txt"},
                                                              {"??", "with space/file one.txt"},
                                                              {"A", "dir/win.txt"},
                                                              {"D", "gone.txt"}}));
  // The second argument caps the number of entries returned.
  EXPECT_EQ(parse_porcelain("?? a\n?? b\n?? c\n", 2).size(), 2u);
  EXPECT_EQ(count_porcelain_entries("?? a\n?? b\n??\n\n M c\r\n"), 3u);
}

class GitStatusTest : public ::testing::Test {
 protected:
  Json status(const fs::path& root) {
    auto result = harness.call("get_git_status", {{"root", root.native()}});
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? *result : Json();
  }
  // Points into the Json passed in, so that object must outlive the pointer. A missing path
  // records a failure and gives a static empty object instead of null, so callers can dereference
  // the result without a check.
  static const Json* file(const Json& status, std::string_view path) {
    for (const Json& entry : status["files"]) {
      if (entry["path"] == path) return &entry;
    }
    ADD_FAILURE() << "no entry for " << path << " in " << status.dump();
    static const Json kNone = Json::object();
    return &kNone;
  }

  TempDir dir;
  fs::path repo = dir / "repo";
  testing::WorkspaceHarness harness;
};

TEST_F(GitStatusTest, AnswersNotARepositoryWithoutError) {
  fs::create_directories(dir / "plain");
  init_repo(repo);  // No commit: HEAD cannot be resolved.
  write_file(repo / "a.txt", "x\n");
  // One expected answer serves all four cases below, so a caller cannot tell a missing folder from
  // a repository without commits.
  const Json empty = {{"is_repo", false}, {"branch", ""},       {"files", Json::array()},
                      {"total_added", 0}, {"total_deleted", 0}, {"total_files", 0}};
  for (const fs::path& root : {dir / "plain", dir / "missing", repo, fs::path("   ")}) {
    Json result = status(root);
    EXPECT_EQ(result, empty) << root;
    EXPECT_EQ(result.dump(), empty.dump());  // Members in this order.
  }
}

TEST_F(GitStatusTest, CountsStagedAndUnstagedLinesOfEveryKindOfChange) {
  init_repo(repo);
  write_file(repo / "both.txt", numbered_lines(10));
  write_file(repo / "old.txt", numbered_lines(3));
  write_file(repo / "image.bin", std::string("\0\1\2\3", 4));
  write_file(repo / "gone.txt", "bye\n");
  commit_all(repo);
  // A branch other than the initial "main" shows that the name is read from the repository.
  git(repo, {"checkout", "-q", "-b", "topic"});

  write_file(repo / "both.txt", numbered_lines(12));  // +2 staged.
  git(repo, {"add", "both.txt"});
  write_file(repo / "both.txt", "changed\n" + numbered_lines(12).substr(7) + "more\nmore\n");
  // Git stages the move itself, and the content is the same, so the file appears as one renamed
  // row with no lines counted.
  git(repo, {"mv", "old.txt", "new.txt"});
  write_file(repo / "image.bin", std::string("\0\1\2\3\4", 5));
  fs::remove(repo / "gone.txt");
  write_file(repo / "notes/ten.txt", numbered_lines(10));
  // The last line has no line feed and still counts, giving 2.
  write_file(repo / "notes/sub/two.txt", "a\nb");
  // Counting this text would give one line, but the expected count is 0: a file this large is
  // listed without its lines.
  write_file(repo / "big.txt", std::string(600'000, 'x'));
  write_file(repo / "with space/file one.txt", "1\n2\n");
  // By default Git escapes such a name as quoted octal bytes; the list must show it as written.
  write_file(repo / "заметка.txt", "один\nдва\nтри\n");
  write_file(repo / "latin1.txt", "caf\xE9\n");

  Json result = status(repo);
  EXPECT_EQ(result["is_repo"], true);
  EXPECT_EQ(result["branch"], "topic");

  const Json& both = *file(result, "both.txt");
  EXPECT_EQ(both["status"], "MM");
  // Staged: +2. Unstaged against the index: line 1 replaced, two lines added.
  EXPECT_EQ(both["added"], 2 + 3);
  EXPECT_EQ(both["deleted"], 0 + 1);
  EXPECT_EQ(*file(result, "new.txt"),
            Json({{"path", "new.txt"}, {"status", "R"}, {"added", 0}, {"deleted", 0}}));
  EXPECT_EQ((*file(result, "image.bin"))["added"], 0);
  EXPECT_EQ((*file(result, "image.bin"))["deleted"], 0);
  EXPECT_EQ((*file(result, "gone.txt"))["status"], "D");
  EXPECT_EQ((*file(result, "gone.txt"))["deleted"], 1);
  // Untracked files are listed one by one, even in a new folder and its subfolder, rather than as
  // a single row for "notes/".
  EXPECT_EQ((*file(result, "notes/ten.txt"))["added"], 10);
  EXPECT_EQ((*file(result, "notes/ten.txt"))["status"], "??");
  EXPECT_EQ((*file(result, "notes/sub/two.txt"))["added"], 2);
  EXPECT_EQ((*file(result, "big.txt"))["added"], 0);
  EXPECT_EQ((*file(result, "with space/file one.txt"))["added"], 2);
  EXPECT_EQ((*file(result, "заметка.txt"))["added"], 3);
  EXPECT_EQ((*file(result, "latin1.txt"))["added"], 0);  // Not UTF-8 text.

  // Summed from the rows instead of written as numbers, so the check is that totals and rows
  // agree; with the counts above they come to 22 added and 2 deleted.
  std::int64_t added = 0;
  std::int64_t deleted = 0;
  for (const Json& entry : result["files"]) {
    added += entry["added"].get<std::int64_t>();
    deleted += entry["deleted"].get<std::int64_t>();
  }
  EXPECT_EQ(result["total_added"], added);
  EXPECT_EQ(result["total_deleted"], deleted);
  EXPECT_EQ(result["files"].size(), 10u);
}

TEST_F(GitStatusTest, ListsAtMost120FilesAndTotalsOnlyThose) {
  init_repo(repo);
  write_file(repo / "seed.txt", "seed\n");
  commit_all(repo);
  // Kept outside the loop so that each round writes just the missing files: 120, then 1, then 30.
  int written = 0;
  // Each row adds files to the same repository: 120 exactly, then one over, then 151.
  for (auto [changed, listed] : {std::pair{120, 120}, {121, 120}, {151, 120}}) {
    for (; written < changed; ++written) {
      char name[32];
      // Padding to three digits makes name order equal number order, so the first and last listed
      // files are known.
      std::snprintf(name, sizeof name, "file%03d.txt", written);
      write_file(repo / name, numbered_lines(2));
    }
    Json result = status(repo);
    // Stops the test on a wrong size, since element 119 is read next.
    ASSERT_EQ(result["files"].size(), static_cast<std::size_t>(listed)) << changed;
    EXPECT_EQ(result["files"][0]["path"], "file000.txt");
    EXPECT_EQ(result["files"][119]["path"], "file119.txt");
    // 120 listed files of 2 lines each; the total stays at 240 when 151 files have changed.
    EXPECT_EQ(result["total_added"], 240) << changed;
    EXPECT_EQ(result["total_deleted"], 0);
    // The files left out of the list are still counted, so the view can say so.
    EXPECT_EQ(result["total_files"], changed);
  }
}

TEST_F(GitStatusTest, LeavesTheIndexToTheUsersOwnGitCommands) {
  // A file whose timestamp changed makes a plain `git status` rewrite the
  // index under index.lock; the studio's refresh must not.
  init_repo(repo);
  write_file(repo / "a.txt", "same\n");
  commit_all(repo);
  // Read after the commit, which writes the index itself.
  auto index_time = fs::last_write_time(repo / ".git/index");
  // Moves the timestamp an hour on and leaves the bytes alone, so Git's cached file data no longer
  // matches and it has to compare the content.
  fs::last_write_time(repo / "a.txt", fs::last_write_time(repo / "a.txt") + std::chrono::hours(1));
  Json result = status(repo);
  EXPECT_EQ(result["files"], Json::array());
  EXPECT_EQ(fs::last_write_time(repo / ".git/index"), index_time);
}

TEST(GitRunner, SetsNoOptionalLocksForEveryRun) {
  TempDir dir;
  // An alias starting with "!" runs as a shell command, so Git itself runs env and prints the
  // environment it was given. The -c option sets the alias for this run alone.
  auto run = run_git(dir.path().native(), {"-c", "alias.zv-env=!env", "zv-env"});
  ASSERT_TRUE(run.ok());
  // The line feed is part of the search so that the value must be exactly 0, which tells Git to
  // skip optional work that needs a lock, such as rewriting the index during a status.
  EXPECT_NE(run->out.bytes.find("GIT_OPTIONAL_LOCKS=0\n"), std::string::npos);
}

}  // namespace
}  // namespace zv
