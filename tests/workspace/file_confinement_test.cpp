// The file commands with a project folder: whatever links, metadata or path
// tricks a reply brings, not one byte is written outside the project or into
// its repository metadata.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/workspace/file_io.h"
#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Every file below a folder with its content, and every link with its target:
// two snapshots are equal exactly when nothing was written, made or removed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> result;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
    std::string name = fs::relative(it->path(), folder).native();
    if (it->is_symlink()) {
      result[name] = "-> " + fs::read_symlink(it->path()).native();
    } else if (it->is_regular_file()) {
      result[name] = read_file(it->path());
    } else {
      result[name] = "<folder>";
    }
  }
  return result;
}

class FileConfinementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(outside / "secret.txt", "secret");
    write_file(outside / "notes.md", "outside notes");
    write_file(root / "src/a.ts", "export const a = 1;\n");
    testing::init_repo(root);
    testing::commit_all(root);
    fs::create_symlink("../outside", root / "outlink");
    fs::create_symlink("../outside/notes.md", root / "notes-link.md");
    fs::create_symlink("src/a.ts", root / "inlink.ts");
    // A submodule's checkout: its `.git` is a file pointing into the parent's
    // metadata; a vendored repository made with a separate metadata folder
    // points to a folder of another name.
    write_file(root / ".git/modules/sub/config", "[core]\n");
    write_file(root / "sub/.git", "gitdir: ../.git/modules/sub\n");
    write_file(root / "vendor/lib/store/config", "[core]\n");
    write_file(root / "vendor/lib/.git", "gitdir: store\n");
  }
  void TearDown() override { file_io_testing::set_after_check_hook(nullptr); }

  Result<Json> call(const char* name, const std::string& path, const Json& extra = Json::object()) {
    Json args = {{"path", path}, {"root", root.native()}};
    args.update(extra);
    return harness.call(name, args);
  }
  Result<Json> write(const std::string& path, const std::string& content) {
    return call("write_project_file", path, {{"content", content}});
  }

  TempDir dir;
  fs::path root = dir / "project";
  fs::path outside = dir / "outside";
  testing::WorkspaceHarness harness;
};

TEST_F(FileConfinementTest, RefusesEveryWayOutOfTheProjectTouchingNothing) {
  struct Case {
    const char* why;
    std::string path;
  };
  std::string r = root.native();
  std::vector<Case> cases = {
      {"linked folder pointing out", r + "/outlink/pwn.ts"},
      {"linked file pointing out", r + "/notes-link.md"},
      {"repository metadata", r + "/.git/config"},
      {"metadata in another letter case", r + "/.GIT/hooks/x"},
      {"metadata, relative", ".git/hooks/pre-commit"},
      {"a submodule's .git file", r + "/sub/.git"},
      {"what a submodule's .git file points to", r + "/.git/modules/sub/config"},
      {"what a vendored .git file points to", r + "/vendor/lib/store/config"},
      {"a new file there", r + "/vendor/lib/store/hooks/post-checkout"},
      {"absolute path elsewhere", outside.native() + "/abs.txt"},
      {"absolute system path", "/etc/zv-confinement-test"},
      {"traversal from the root", r + "/../outside/trav.txt"},
      {"traversal inside the path", r + "/src/../../outside/trav2.txt"},
      {"relative traversal", "../outside/rel.txt"},
      {"the root itself", r},
  };
  auto before_outside = snapshot(outside);
  auto before_root = snapshot(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string expected = "Путь вне папки проекта: " + c.path;
    auto written = write(c.path, "pwned");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, expected);
    auto read = call("read_project_file", c.path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, expected);
    auto text = call("read_project_text", c.path);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().message, expected);
    auto removed = call("delete_project_file", c.path);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().message, expected);
  }
  EXPECT_EQ(snapshot(outside), before_outside);
  EXPECT_EQ(snapshot(root), before_root);
  EXPECT_FALSE(fs::exists("/etc/zv-confinement-test"));
}

TEST_F(FileConfinementTest, WritesInsideTheProjectAsBefore) {
  // A link pointing inside is written through and stays a link.
  ASSERT_TRUE(write((root / "inlink.ts").native(), "export const a = 2;\n").ok());
  EXPECT_TRUE(fs::is_symlink(root / "inlink.ts"));
  EXPECT_EQ(read_file(root / "src/a.ts"), "export const a = 2;\n");
  // Missing folders are made; a relative path is taken inside the root.
  ASSERT_TRUE(write((root / "new/deep/file.ts").native(), "x").ok());
  EXPECT_EQ(read_file(root / "new/deep/file.ts"), "x");
  ASSERT_TRUE(write("src/b.ts", "b").ok());
  EXPECT_EQ(read_file(root / "src/b.ts"), "b");
  // A name that merely contains ".git" is an ordinary file.
  ASSERT_TRUE(write((root / ".gitignore").native(), "build/\n").ok());
  ASSERT_TRUE(write((root / "docs/x.git/a.md").native(), "a").ok());
  auto read = call("read_project_file", (root / "inlink.ts").native());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, "export const a = 2;\n");
  // A root given through a link is the same project.
  fs::create_symlink(root, dir / "project-link");
  auto via_link =
      harness.call("write_project_file", {{"path", (dir / "project-link/src/c.ts").native()},
                                          {"content", "c"},
                                          {"root", (dir / "project-link").native()}});
  ASSERT_TRUE(via_link.ok()) << via_link.error().message;
  EXPECT_EQ(read_file(root / "src/c.ts"), "c");
}

TEST_F(FileConfinementTest, ALinkSwappedInAfterTheCheckCannotRedirectTheWrite) {
  auto before_outside = snapshot(outside);
  // The folder on the way becomes a link to the outside folder.
  file_io_testing::set_after_check_hook([this] {
    fs::rename(root / "src", root / "src-moved");
    fs::create_symlink(outside, root / "src");
  });
  auto through_folder = write((root / "src/a.ts").native(), "pwned");
  ASSERT_FALSE(through_folder.ok());
  EXPECT_EQ(through_folder.error().message, "Ошибка записи файла: Not a directory");
  auto read_through = call("read_project_file", (root / "src/secret.txt").native());
  ASSERT_FALSE(read_through.ok());  // Refused at the check: src now leads out.

  // The file itself becomes a link to a file outside: the link is replaced,
  // the outside file keeps its content.
  file_io_testing::set_after_check_hook([this] {
    fs::remove(root / "src-moved/a.ts");
    fs::create_symlink(outside / "secret.txt", root / "src-moved/a.ts");
  });
  ASSERT_TRUE(write((root / "src-moved/a.ts").native(), "inside").ok());
  EXPECT_FALSE(fs::is_symlink(root / "src-moved/a.ts"));
  EXPECT_EQ(read_file(root / "src-moved/a.ts"), "inside");

  // Deleting through a swapped folder fails as well.
  write_file(root / "gone/victim.txt", "v");
  file_io_testing::set_after_check_hook([this] {
    fs::rename(root / "gone", root / "gone-moved");
    fs::create_symlink(outside, root / "gone");
  });
  ASSERT_FALSE(call("delete_project_file", (root / "gone/secret.txt").native()).ok());
  file_io_testing::set_after_check_hook(nullptr);
  EXPECT_EQ(snapshot(outside), before_outside);
}

TEST_F(FileConfinementTest, DeletesFilesButNeverFolders) {
  write_file(root / "made.ts", "made");
  ASSERT_TRUE(call("delete_project_file", (root / "made.ts").native()).ok());
  EXPECT_FALSE(fs::exists(root / "made.ts"));

  auto again = call("delete_project_file", (root / "made.ts").native());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "Ошибка удаления файла: No such file or directory");
  auto folder = call("delete_project_file", (root / "src").native());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().message, "Ошибка удаления файла: Is a directory");
  EXPECT_TRUE(fs::exists(root / "src/a.ts"));
  // `root` is required.
  EXPECT_FALSE(harness.call("delete_project_file", {{"path", (root / "src/a.ts").native()}}).ok());
  EXPECT_TRUE(fs::exists(root / "src/a.ts"));
}

TEST_F(FileConfinementTest, ReadsTextTellingMissingFromUnreadable) {
  write_file(root / "utf8.md", "привет\r\n");
  write_file(root / "latin1.txt", "caf\xE9");
  write_file(root / "nul.bin", std::string("a\0b", 3));
  write_file(root / "exact.txt", std::string(2'097'152, 'a'));
  write_file(root / "over.txt", std::string(2'097'153, 'a'));
  struct Case {
    const char* path;
    Json expected;  // the answer, or the error text as a string
  };
  std::vector<Case> cases = {
      {"utf8.md", {{"exists", true}, {"content", "привет\r\n"}, {"lossy", false}, {"size", 14}}},
      {"latin1.txt",
       {{"exists", true}, {"content", "caf\xEF\xBF\xBD"}, {"lossy", true}, {"size", 4}}},
      {"nul.bin",
       {{"exists", true}, {"content", std::string("a\0b", 3)}, {"lossy", true}, {"size", 3}}},
      {"missing.ts", {{"exists", false}, {"content", ""}, {"lossy", false}, {"size", 0}}},
      {"no/such/folder.ts", {{"exists", false}, {"content", ""}, {"lossy", false}, {"size", 0}}},
      {"over.txt", "Файл слишком большой (> 2 МБ) для встроенного редактора."},
      {"src", "Ошибка чтения файла: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto text = call("read_project_text", (root / c.path).native());
    if (c.expected.is_string()) {
      ASSERT_FALSE(text.ok());
      EXPECT_EQ(text.error().message, c.expected.get<std::string>());
    } else {
      ASSERT_TRUE(text.ok()) << text.error().message;
      EXPECT_EQ(*text, c.expected);
    }
  }
  auto exact = call("read_project_text", (root / "exact.txt").native());
  ASSERT_TRUE(exact.ok());
  EXPECT_EQ((*exact)["size"], 2'097'152);
  // Without a root the same answers, unconfined.
  auto loose = harness.call("read_project_text", {{"path", (outside / "secret.txt").native()}});
  ASSERT_TRUE(loose.ok());
  EXPECT_EQ((*loose)["content"], "secret");
}

}  // namespace
}  // namespace zv
