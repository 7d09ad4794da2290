/*
 * Checks the summary of a project folder: its name, Git branch, file count and stack label. Most
 * tests build a folder tree, call get_project_summary through the workspace harness and compare
 * members of the JSON reply; folder_name is tested directly. The count and the stack are checked
 * together in several tests, because files that the walk skips must affect neither. The limits on
 * depth, on the number of files and on the number of labels are each met by going past them.
 */
#include "core/workspace/project_summary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

class ProjectSummaryTest : public ::testing::Test {
 protected:
  // A failed call is recorded and gives a null value, so the caller's comparisons run on instead
  // of reading a missing result.
  Json summary(const fs::path& path) {
    auto result = harness.call("get_project_summary", {{"path", path.native()}});
    EXPECT_TRUE(result.ok());
    return result.ok() ? *result : Json();
  }

  TempDir dir;
  testing::WorkspaceHarness harness;
};

TEST_F(ProjectSummaryTest, LabelsComeFromMarkersInTableOrderThenFromExtensions) {
  struct Case {
    std::vector<std::string> entries;  // A trailing "/" makes a folder.
    std::string stack;
  };
  // At most three labels are given, so in the first case the markers use up the places and Python
  // is dropped. A tsconfig.json replaces Node with TypeScript, and src-tauri counts below the top
  // level too. In the frequency case py has 4 files, go 3, rs 2 and java 1, so Java is cut.
  const std::vector<Case> cases = {
      {{"Cargo.toml", "src-tauri/", "tsconfig.json", "a.py", "b.py", "c.go"},
       "Rust · Tauri · TypeScript"},
      {{"desktop/src-tauri/", "main.go"}, "Tauri · Go"},
      {{"package.json", "index.js", "util.jsx"}, "Node · JS"},
      {{"package.json", "tsconfig.json", "index.js"}, "TypeScript · JS"},
      {{"Cargo.toml", "tsconfig.json", "pyproject.toml", "go.mod"}, "Rust · TypeScript · Python"},
      {{"requirements.txt", "build.gradle.kts", "Package.swift"}, "Python · Kotlin · Swift"},
      {{"README.md", "notes.txt", "docs/guide.md"}, "Локальный проект"},
      // Most frequent extensions first, upper-case extensions counted as lower.
      {{"a.py", "b.py", "C.PY", "d.py", "a.go", "b.go", "c.go", "a.rs", "b.rs", "x.java"},
       "Python · Go · Rust"},
      // Unknown extensions give nothing, dot files have no extension.
      {{"a.cs", ".rs", "b.txt", "c.txt", "archive.tar.rs"}, "C# · Rust"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that markers of one cannot leak into the next.
    TempDir project;
    for (const std::string& entry : c.entries) {
      if (entry.back() == '/') {
        fs::create_directories(project / entry);
      } else {
        write_file(project / entry, "x");
      }
    }
    EXPECT_EQ(summary(project.path())["stack"], c.stack) << ::testing::PrintToString(c.entries);
  }
}

TEST_F(ProjectSummaryTest, SummaryOfAFolderHasItsMembersInOrder) {
  fs::path project = dir / "my-app";
  write_file(project / "main.rs", "fn main() {}\n");
  write_file(project / "src/lib.rs", "");
  Json result = summary(project);
  std::vector<std::string> keys;
  // Collected in a vector because the order of the members is part of what is checked; a reply
  // with sorted keys would start with "exists".
  for (const auto& item : result.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "name", "exists", "git_branch", "file_count",
                                            "stack"}));
  EXPECT_EQ(result["path"], project.native());
  EXPECT_EQ(result["name"], "my-app");
  EXPECT_EQ(result["exists"], true);
  EXPECT_EQ(result["git_branch"], "");  // Not a repository.
  // The empty src/lib.rs counts like any other file.
  EXPECT_EQ(result["file_count"], 2);
  EXPECT_EQ(result["stack"], "Rust");
}

TEST_F(ProjectSummaryTest, MissingFoldersAndFilesGiveEmptyValues) {
  write_file(dir / "file.txt", "x");
  // A path to a regular file is treated like a missing folder: the call succeeds and says that the
  // project does not exist.
  for (const fs::path& path : {dir / "missing", dir / "file.txt"}) {
    Json result = summary(path);
    EXPECT_EQ(result["exists"], false);
    EXPECT_EQ(result["name"], path.filename().native());
    EXPECT_EQ(result["git_branch"], "");
    EXPECT_EQ(result["file_count"], 0);
    EXPECT_EQ(result["stack"], "");
  }
  Json blank = summary("   ");
  EXPECT_EQ(blank["exists"], false);
  // The name is not trimmed, although the blank path counts as missing.
  EXPECT_EQ(blank["name"], "   ");
}

TEST_F(ProjectSummaryTest, IgnoredNamesAreSkippedInAnyCaseAtEveryLevel) {
  fs::path project = dir / "build";  // The project folder itself may bear an ignored name.
  write_file(project / "counted.txt", "");
  write_file(project / "node_modules/a.js", "");
  write_file(project / "Target/debug/b.rs", "");
  write_file(project / ".GIT/config", "");
  write_file(project / "src/deep/BUILD/c.ts", "");
  // A plain file with an ignored name is skipped as well.
  write_file(project / "src/deep/out", "");
  write_file(project / "src/deep/ok.ts", "");
  write_file(project / "ios/Pods/x.swift", "");
  // The two are counted.txt and src/deep/ok.ts.
  EXPECT_EQ(summary(project)["file_count"], 2);
  EXPECT_EQ(summary(project)["stack"], "TypeScript");
}

// 6 folders of 900 files make 5400, so 400 lie beyond the cap.
TEST_F(ProjectSummaryTest, CountsAtMostFiveThousandFiles) {
  for (int folder = 0; folder < 6; ++folder) {
    for (int file = 0; file < 900; ++file) {
      write_file(dir / ("f" + std::to_string(folder)) / (std::to_string(file) + ".py"), "");
    }
  }
  Json result = summary(dir.path());
  EXPECT_EQ(result["file_count"], 5000);
  EXPECT_EQ(result["stack"], "Python");
}

TEST_F(ProjectSummaryTest, CountsFilesAtMostSixLevelsDown) {
  fs::path folder = dir.path();
  for (int level = 1; level <= 9; ++level) {
    // Written before going down, so the first file lies in the project folder itself and the sixth
    // in level5. Those six count; the three below do not.
    write_file(folder / "file.txt", "");
    folder /= "level" + std::to_string(level);
  }
  EXPECT_EQ(summary(dir.path())["file_count"], 6);
}

TEST_F(ProjectSummaryTest, LinksAreNeitherCountedNorFollowed) {
  TempDir outside;
  for (int i = 0; i < 10; ++i) write_file(outside / ("o" + std::to_string(i) + ".go"), "");
  write_file(dir / "real.txt", "");
  // Following this link would add ten files and the label Go.
  fs::create_symlink(outside.path(), dir / "outside");
  fs::create_symlink(dir / "real.txt", dir / "link.txt");
  fs::create_directories(dir / "a/b");
  // The target is relative to a/b, so it leads back to the project folder, and a walk that
  // followed it would go round in circles.
  fs::create_directory_symlink("../..", dir / "a/b/loop");
  fs::create_symlink("self", dir / "self");  // A link to itself.
  Json result = summary(dir.path());
  EXPECT_EQ(result["file_count"], 1);
  EXPECT_EQ(result["stack"], "Локальный проект");
}

TEST_F(ProjectSummaryTest, NamesThatAreNotUtf8AreCountedAndDoNotBreakTheReply) {
  // The bytes ff and fe cannot occur in UTF-8, but Linux accepts them in file names.
  write_file(dir / "bad\xff.py", "");
  write_file(dir / "\xfe\xfe/inner.py", "");
  Json result = summary(dir.path());
  EXPECT_EQ(result["file_count"], 2);
  EXPECT_EQ(result["stack"], "Python");
  // Writing JSON out throws on a string that is not UTF-8, so this fails if such a name gets into
  // the reply unchanged.
  EXPECT_NO_THROW((void)result.dump());
}

TEST_F(ProjectSummaryTest, BranchComesFromGit) {
  fs::path repo = dir / "repo";
  testing::init_repo(repo);
  // No commit yet: Git cannot name HEAD.
  EXPECT_EQ(summary(repo)["git_branch"], "");
  write_file(repo / "main.go", "package main\n");
  // The commit gives HEAD something to point at; the branch made next is then reported whole,
  // slash included.
  testing::commit_all(repo);
  testing::git(repo, {"checkout", "-q", "-b", "feature/login"});
  Json result = summary(repo);
  EXPECT_EQ(result["git_branch"], "feature/login");
  EXPECT_EQ(result["file_count"], 1);  // .git is never counted.
  EXPECT_EQ(result["stack"], "Go");
}

TEST(FolderName, IsTheLastComponent) {
  EXPECT_EQ(folder_name("/home/user/app"), "app");
  EXPECT_EQ(folder_name("/home/user/app/"), "app");
  EXPECT_EQ(folder_name("/home/user/app/."), "app");
  EXPECT_EQ(folder_name("relative"), "relative");
  EXPECT_EQ(folder_name("/"), "");
  EXPECT_EQ(folder_name(""), "");
  // Going up from /home leads to the root, which has no last component, so the result is empty as
  // for "/".
  EXPECT_EQ(folder_name("/home/.."), "");
}

}  // namespace
}  // namespace zv
