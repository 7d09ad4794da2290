/*
 * Checks the two commands that list a project's files, search_project_files and
 * list_project_paths, against real folders on disk. The fixture registers the commands in its own
 * table and calls them as JSON through a Dispatcher, so the argument checks are tested along with
 * the walk. A test writes its files into the temporary folder first and then asks. Both commands
 * are held to the same order, ignored folders and limit range; the search adds a query and a
 * truncated flag, the map adds a total.
 */
#include "core/workspace/project_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/dispatcher.h"
#include "core/app/worker_pool.h"
#include "core/workspace/project_file_commands.h"
#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

// Registration needs a sink, but these tests look at replies alone, so events are dropped.
class NoEvents : public EventSink {
 public:
  void emit(std::string_view, const Json&) override {}
};

class ProjectPathsTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the dispatcher has to find commands that enter the table
  // after its own construction.
  ProjectPathsTest() { register_project_file_commands(table, events); }

  // The limit is raw JSON so that a test can also send a wrong type, such as the string "5".
  Result<Json> search(const std::string& query, Json limit) {
    return dispatcher.call("search_project_files",
                           {{"root", dir.path().native()}, {"query", query}, {"limit", limit}});
  }

  // A failed call is recorded as a test failure and gives an empty list, so a case that expects no
  // paths cannot pass by accident.
  std::vector<std::string> paths(const std::string& query, int limit = 100) {
    auto answer = search(query, limit);
    EXPECT_TRUE(answer.ok()) << answer.error().message;
    return answer.ok() ? (*answer)["paths"].get<std::vector<std::string>>()
                       : std::vector<std::string>{};
  }

  TempDir dir;
  NoEvents events;
  CommandTable table;
  WorkerPool pool;
  // Takes the table and the pool, so it must be declared after them; it is then also destroyed
  // before them.
  Dispatcher dispatcher{table, pool};
};

TEST_F(ProjectPathsTest, ListsEveryFileAtAnyDepthShallowFirstSkippingIgnoredFolders) {
  // Deeper than the tree's eight levels, and inside folders the tree would cut.
  write_file(dir / "a/b/c/d/e/f/g/h/i/j/deep.txt", "x");
  write_file(dir / "src/Main.ts", "x");
  write_file(dir / "src/app.ts", "x");
  write_file(dir / "README.md", "x");
  write_file(dir / "node_modules/pkg/index.js", "x");
  write_file(dir / ".git/HEAD", "x");
  write_file(dir / "Build/out.o", "x");
  fs::create_symlink(dir.path(), dir / "src/loop");  // Never entered.
  // Unlike a link to a folder, a link to a file is listed, under its own name.
  fs::create_symlink(dir / "README.md", dir / "link.md");

  // Fewer folders come first, then names compared without case: byte order would put README.md
  // before link.md and Main.ts before app.ts. Build is skipped although its case differs.
  EXPECT_EQ(paths(""), (std::vector<std::string>{"link.md", "README.md", "src/app.ts",
                                                 "src/Main.ts", "a/b/c/d/e/f/g/h/i/j/deep.txt"}));
}

TEST_F(ProjectPathsTest, KeepsPathsHoldingTheQueryInOrderIgnoringCase) {
  write_file(dir / "src/views/EditorPane.tsx", "x");
  write_file(dir / "src/store/editor.ts", "x");
  write_file(dir / "docs/notes.md", "x");
  write_file(dir / "src/Редактор.txt", "x");
  struct Case {
    std::string query;
    std::vector<std::string> expected;
  };
  // The letters must appear in this order but may have gaps and cross slashes: "stored" takes
  // "store" from the folder and "d" from "editor". "tsx." fails because no dot follows the x. The
  // Cyrillic case shows that case folding goes beyond ASCII.
  const std::vector<Case> cases = {
      {"stored", {"src/store/editor.ts"}},
      {"svep", {"src/views/EditorPane.tsx"}},
      {"EDITOR", {"src/store/editor.ts", "src/views/EditorPane.tsx"}},
      {"редак", {"src/Редактор.txt"}},
      {"tsx.", {}},
      {"zzz", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(paths(c.query), c.expected) << c.query;
}

TEST_F(ProjectPathsTest, CapsTheAnswerAtTheLimit) {
  for (int i = 0; i < 5; ++i) write_file(dir / ("f" + std::to_string(i) + ".txt"), "x");
  struct Case {
    int limit;
    std::size_t count;
    bool truncated;
  };
  // Five files exist. A limit of 5 is met exactly and must not be reported as truncated; 4 leaves
  // one out.
  for (const Case& c : {Case{4, 4, true}, Case{5, 5, false}, Case{6, 5, false}}) {
    auto answer = search("", c.limit);
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ((*answer)["paths"].size(), c.count) << c.limit;
    EXPECT_EQ((*answer)["truncated"], c.truncated) << c.limit;
  }
  // The cap counts matches only.
  write_file(dir / "match.md", "x");
  // Six files exist now but one matches, so a limit of 1 leaves nothing out.
  auto answer = search("md", 1);
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ((*answer)["paths"], Json::array({"match.md"}));
  EXPECT_EQ((*answer)["truncated"], false);
}

TEST_F(ProjectPathsTest, RefusesBadLimitsAndMissingFolders) {
  write_file(dir / "a.txt", "x");
  struct Case {
    Json limit;
    bool ok;
  };
  // The accepted range is 1 to 100000, both ends included. A number sent as a string is refused,
  // not converted.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{100000, true}, Case{100001, false},
                        Case{"5", false}, Case{-1, false}}) {
    auto answer = search("", c.limit);
    EXPECT_EQ(answer.ok(), c.ok) << c.limit.dump();
    if (!answer.ok()) {
      EXPECT_NE(answer.error().message.find("invalid args `limit`"), std::string::npos);
    }
  }
  // The limit is valid here, so the error can only concern the folder.
  auto missing = dispatcher.call(
      "search_project_files", {{"root", (dir / "nowhere").native()}, {"query", ""}, {"limit", 10}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Папка не найдена: " + (dir / "nowhere").native());
}

// The repository map: every file in the search's order, capped, with the
// number of all files so that the prompt can say how many were left out.
TEST_F(ProjectPathsTest, TheRepositoryMapCapsItsPathsAndCountsEveryFile) {
  write_file(dir / "b.txt", "x");
  write_file(dir / "a.txt", "x");
  write_file(dir / "src/deep/c.ts", "x");
  write_file(dir / "node_modules/pkg/index.js", "x");
  write_file(dir / ".git/HEAD", "x");
  auto map = [&](Json limit) {
    return dispatcher.call("list_project_paths", {{"root", dir.path().native()}, {"limit", limit}});
  };
  struct Case {
    int limit;
    std::vector<std::string> paths;
  };
  // The total stays 3 for each limit: with a limit of 2, one file is left out. The files in
  // node_modules and .git enter neither the paths nor the total.
  const std::vector<Case> cases = {
      {2, {"a.txt", "b.txt"}},
      {3, {"a.txt", "b.txt", "src/deep/c.ts"}},
      {4, {"a.txt", "b.txt", "src/deep/c.ts"}},
  };
  for (const Case& c : cases) {
    auto answer = map(c.limit);
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ((*answer)["paths"].get<std::vector<std::string>>(), c.paths) << c.limit;
    EXPECT_EQ((*answer)["total"], 3) << c.limit;
  }
  for (Json bad : {Json(0), Json(100001), Json("3")}) {
    auto answer = map(bad);
    ASSERT_FALSE(answer.ok()) << bad.dump();
    EXPECT_NE(answer.error().message.find("invalid args `limit`"), std::string::npos);
  }
  EXPECT_TRUE(map(100000).ok());
  auto missing =
      dispatcher.call("list_project_paths", {{"root", (dir / "nowhere").native()}, {"limit", 10}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Папка не найдена: " + (dir / "nowhere").native());
}

}  // namespace
}  // namespace zv
