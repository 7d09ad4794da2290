/*
 * Pins down the text helpers and the ignored-name check with literal inputs and expected results.
 * Each case stands alone and touches no files, so a failure points at a single rule.
 */
#include "core/workspace/text.h"

#include <gtest/gtest.h>

#include "core/workspace/ignored_names.h"

namespace zv {
namespace {

TEST(TextLines, CountsLinesAsAnEditorDoes) {
  struct Case {
    std::string_view text;
    std::size_t lines;
  };
  // A newline ends a line rather than starting another: "a\n" is one line, while "a\n\n" is two
  // because the second line is empty.
  for (const Case& c : {Case{"", 0}, Case{"\n", 1}, Case{"a", 1}, Case{"a\n", 1}, Case{"a\nb", 2},
                        Case{"a\r\nb\r\n", 2}, Case{"a\n\n", 2}, Case{"\n\nx", 3}}) {
    EXPECT_EQ(count_text_lines(c.text), c.lines) << c.text;
    // Both functions must agree on every case, so a change to one needs the other.
    EXPECT_EQ(text_lines(c.text).size(), c.lines) << c.text;
  }
  EXPECT_EQ(text_lines("one\r\ntwo\n"), (std::vector<std::string_view>{"one", "two"}));
}

TEST(LowerText, LowersEveryScriptNotOnlyAscii) {
  EXPECT_EQ(to_lower_text("README.Md"), "readme.md");
  EXPECT_EQ(to_lower_text("Яблоко"), "яблоко");
  EXPECT_EQ(to_lower_text("ÉCOLE"), "école");
  // The lowered form is longer: two bytes become three, an "i" plus a combining dot.
  EXPECT_EQ(to_lower_text("\xC4\xB0"), "i\xCC\x87");  // Capital I with dot above.
}

TEST(Trim, RemovesSurroundingWhiteSpaceOnly) {
  EXPECT_EQ(trim("  main\n"), "main");
  EXPECT_EQ(trim("\t a b \r\n"), "a b");
  EXPECT_TRUE(is_blank(" \t\n"));
  EXPECT_FALSE(is_blank(" x "));
}

TEST(IgnoredNames, MatchWholeNamesInAnyAsciiCase) {
  for (std::string_view name :
       {"node_modules", "target",       ".git",   ".next", "dist",  "build", ".turbo",   ".cache",
        "__pycache__",  ".venv",        "venv",   ".idea", ".vs",   "out",   "coverage", ".gradle",
        "Pods",         "NODE_MODULES", "Target", ".GIT",  "BUILD", "pods",  "Out"}) {
    EXPECT_TRUE(is_ignored_name(name)) << name;
  }
  // The last name only looks like BUILD: its first letter is Cyrillic, so ASCII case folding must
  // not match it.
  for (std::string_view name : {"src", "output", "builds", "my_build", ".gitignore", "dist2", "",
                                "node_module", "outs", "ВUILD"}) {
    EXPECT_FALSE(is_ignored_name(name)) << name;
  }
}

}  // namespace
}  // namespace zv
