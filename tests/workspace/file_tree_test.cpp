#include "core/workspace/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

std::vector<std::string> names(const Json& nodes) {
  std::vector<std::string> result;
  for (const Json& node : nodes) result.push_back(node["name"]);
  return result;
}

std::size_t count_nodes(const Json& nodes) {
  std::size_t count = nodes.size();
  for (const Json& node : nodes) count += count_nodes(node["children"]);
  return count;
}

const Json* find_child(const Json& nodes, std::string_view name) {
  for (const Json& node : nodes) {
    if (node["name"] == name) return &node;
  }
  return nullptr;
}

class FileTreeTest : public ::testing::Test {
 protected:
  Json list(const std::string& root) {
    auto result = harness.call("list_project_files", {{"root", root}});
    EXPECT_TRUE(result.ok()) << result.error().message;
    return result.ok() ? *result : Json::array();
  }

  TempDir dir;
  testing::WorkspaceHarness harness;
};

TEST_F(FileTreeTest, FoldersComeFirstAndEachGroupIsInLowerCasedOrder) {
  fs::create_directories(dir / "b");
  fs::create_directories(dir / "A");
  write_file(dir / "z.txt", "");
  write_file(dir / "B.md", "");
  write_file(dir / "Яблоко.txt", "");
  write_file(dir / "арбуз.txt", "");
  EXPECT_EQ(names(list(dir.path().native())),
            (std::vector<std::string>{"A", "b", "B.md", "z.txt", "арбуз.txt", "Яблоко.txt"}));
}

TEST_F(FileTreeTest, NodesCarryPathsSizesAndChildren) {
  write_file(dir / "src/main.rs", "fn main() {}\n");
  write_file(dir / "README", "hello");
  for (const std::string& root : {dir.path().native(), dir.path().native() + "/"}) {
    Json tree = list(root);
    ASSERT_EQ(tree.size(), 2u);
    const Json& src = tree[0];
    std::vector<std::string> keys;
    for (const auto& item : src.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "path", "rel_path", "is_dir", "size", "children"}));
    EXPECT_EQ(src["path"], dir.path().native() + "/src");
    EXPECT_EQ(src["rel_path"], "src");
    EXPECT_EQ(src["is_dir"], true);
    EXPECT_EQ(src["size"], 0);
    const Json& main = src["children"][0];
    EXPECT_EQ(main["name"], "main.rs");
    EXPECT_EQ(main["path"], dir.path().native() + "/src/main.rs");
    EXPECT_EQ(main["rel_path"], "src/main.rs");
    EXPECT_EQ(main["is_dir"], false);
    EXPECT_EQ(main["size"], 13);
    EXPECT_EQ(main["children"], Json::array());
    EXPECT_EQ(tree[1]["size"], 5);
  }
}

TEST_F(FileTreeTest, IgnoredNamesAreLeftOutAtEveryLevel) {
  write_file(dir / "node_modules/x/index.js", "");
  write_file(dir / ".git/HEAD", "");
  write_file(dir / "Build/app", "");
  write_file(dir / "src/out", "");
  write_file(dir / "src/.CACHE/y", "");
  write_file(dir / "src/keep.ts", "");
  Json tree = list(dir.path().native());
  EXPECT_EQ(names(tree), (std::vector<std::string>{"src"}));
  EXPECT_EQ(names(tree[0]["children"]), (std::vector<std::string>{"keep.ts"}));
}

TEST_F(FileTreeTest, StopsAtTwoThousandAndOneNodesFillingTheFirstFoldersDepthFirst) {
  for (int folder = 0; folder < 5; ++folder) {
    for (int file = 0; file < 1000; ++file) {
      write_file(dir / ("d" + std::to_string(folder)) / ("f" + std::to_string(1000 + file)), "");
    }
  }
  write_file(dir / "root-file.txt", "");
  Json tree = list(dir.path().native());
  EXPECT_EQ(count_nodes(tree), 2001u);
  // d0 and its 1000 files take 1001 nodes, d1 and 999 of its files the rest;
  // later folders and the root's own files are missing.
  ASSERT_EQ(names(tree), (std::vector<std::string>{"d0", "d1"}));
  EXPECT_EQ(tree[0]["children"].size(), 1000u);
  EXPECT_EQ(tree[1]["children"].size(), 999u);
  EXPECT_EQ(tree[1]["children"][998]["name"], "f1998");
  // The cut is marked where it happened: after f1998 inside d1, and after d1 at the root.
  EXPECT_EQ(tree[1]["children"][998]["siblings_cut"], true);
  EXPECT_EQ(tree[1]["siblings_cut"], true);
  EXPECT_FALSE(tree[0].contains("siblings_cut"));
  EXPECT_FALSE(tree[0].contains("children_cut"));
  EXPECT_FALSE(tree[0]["children"][999].contains("siblings_cut"));
}

TEST_F(FileTreeTest, MarksACutOnlyWhenTheNodeLimitLeavesSomethingOut) {
  // One folder holding 1999 files plus a root file: 2001 nodes, nothing left out.
  for (int file = 0; file < 1999; ++file) {
    write_file(dir / "d" / ("f" + std::to_string(10000 + file)), "");
  }
  write_file(dir / "z-last.txt", "");
  Json tree = list(dir.path().native());
  EXPECT_EQ(count_nodes(tree), 2001u);
  EXPECT_EQ(tree.dump().find("_cut"), std::string::npos);

  // One entry more (2002): the root's last file is left out, and d says so.
  write_file(dir / "zz-over.txt", "");
  tree = list(dir.path().native());
  EXPECT_EQ(count_nodes(tree), 2001u);
  ASSERT_EQ(names(tree), (std::vector<std::string>{"d", "z-last.txt"}));
  EXPECT_EQ(tree[1]["siblings_cut"], true);
  EXPECT_FALSE(tree[0].contains("siblings_cut"));
}

TEST_F(FileTreeTest, AFolderClosedByALimitSaysWhetherItHoldsAnything) {
  // The node limit reached on a folder: its entries are not listed, and it says so.
  // a and its 1999 files take 2000 nodes; b is the 2001st.
  for (int file = 0; file < 1999; ++file) {
    write_file(dir / "a" / ("f" + std::to_string(10000 + file)), "");
  }
  write_file(dir / "b" / "inside.txt", "");
  Json tree = list(dir.path().native());
  ASSERT_EQ(names(tree), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tree[1]["children"], Json::array());
  EXPECT_EQ(tree[1]["children_cut"], true);
}

TEST_F(FileTreeTest, ListsEightLevels) {
  fs::path folder = dir.path();
  for (int level = 1; level <= 9; ++level) folder /= "l" + std::to_string(level);
  write_file(folder / "deep.txt", "");
  const Json tree = list(dir.path().native());
  const Json* node = &tree[0];
  for (int level = 1; level < 8; ++level) {
    ASSERT_EQ(node->at("children").size(), 1u) << "level " << level;
    node = &node->at("children")[0];
  }
  EXPECT_EQ(node->at("name"), "l8");
  EXPECT_EQ(node->at("rel_path"), "l1/l2/l3/l4/l5/l6/l7/l8");
  EXPECT_EQ(node->at("children"), Json::array());
  // Level 8 holds l9, which the depth limit hides.
  EXPECT_EQ(node->at("children_cut"), true);
}

TEST_F(FileTreeTest, AFolderOnTheLastLevelWithNothingToShowIsNotMarked) {
  fs::path folder = dir.path();
  for (int level = 1; level <= 8; ++level) folder /= "l" + std::to_string(level);
  fs::create_directories(folder);
  fs::path ignored_only = dir / "m1/m2/m3/m4/m5/m6/m7/m8/node_modules/x.js";
  write_file(ignored_only, "");
  // A file on level 8 itself is listed: nothing is hidden there either.
  write_file(dir / "n1/n2/n3/n4/n5/n6/n7/file.txt", "");
  EXPECT_EQ(list(dir.path().native()).dump().find("_cut"), std::string::npos);
}

TEST_F(FileTreeTest, RefusesARootThatIsNotAFolder) {
  write_file(dir / "file.txt", "x");
  for (const std::string& root : {(dir / "missing").native(), (dir / "file.txt").native(),
                                  std::string("   "), std::string()}) {
    auto result = harness.call("list_project_files", {{"root", root}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Папка не найдена: " + root);
  }
}

TEST_F(FileTreeTest, LinksInsideTheTreeAreEnteredButNeverLoopsOrWaysOut) {
  TempDir outside;
  write_file(outside / "secret.txt", "");
  write_file(dir / "real/inner.txt", "abc");
  fs::create_directory_symlink(dir / "real", dir / "alias");
  fs::create_directory_symlink(outside.path(), dir / "away");
  fs::create_directory_symlink("..", dir / "real/up");
  fs::create_symlink(dir / "real/inner.txt", dir / "file-link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  fs::create_symlink("self", dir / "self");

  Json tree = list(dir.path().native());
  EXPECT_EQ(names(tree),
            (std::vector<std::string>{"alias", "away", "real", "dangling", "file-link", "self"}));
  // A link to a sibling inside the tree is listed with its content.
  EXPECT_EQ(names(find_child(tree, "alias")->at("children")),
            (std::vector<std::string>{"up", "inner.txt"}));
  // Links out of the tree and back up it are folders without children.
  EXPECT_EQ(find_child(tree, "away")->at("children"), Json::array());
  const Json& up = *find_child(find_child(tree, "real")->at("children"), "up");
  EXPECT_EQ(up["is_dir"], true);
  EXPECT_EQ(up["children"], Json::array());
  // Links to files give their target's size; broken ones are files of size 0.
  EXPECT_EQ(find_child(tree, "file-link")->at("size"), 3);
  EXPECT_EQ(find_child(tree, "dangling")->at("is_dir"), false);
  EXPECT_EQ(find_child(tree, "dangling")->at("size"), 0);
}

TEST_F(FileTreeTest, AMeshOfLinksListsInBoundedTime) {
  // Every folder links to every other: without loop detection this is
  // thousands of paths; with it the tree stays small.
  for (const char* name : {"a", "b", "c"}) fs::create_directories(dir / name);
  for (const char* from : {"a", "b", "c"}) {
    for (const char* to : {"a", "b", "c"}) {
      fs::create_directory_symlink(dir / to, dir / from / (std::string("to-") + to));
    }
  }
  Json tree = list(dir.path().native());
  EXPECT_LT(count_nodes(tree), 100u);
}

TEST_F(FileTreeTest, NamesThatAreNotUtf8AreReplaced) {
  write_file(dir / "bad\xff.txt", "");
  Json tree = list(dir.path().native());
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]["name"], "bad\xEF\xBF\xBD.txt");
  EXPECT_EQ(tree[0]["rel_path"], "bad\xEF\xBF\xBD.txt");
  EXPECT_NO_THROW((void)tree.dump());
}

}  // namespace
}  // namespace zv
