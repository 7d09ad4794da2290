/*
 * Runs one table of byte strings through is_valid_utf8 and to_valid_utf8, so both are checked
 * against the same input.
 */
#include "core/app/utf8.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(Utf8, ValidityAndLossyDecoding) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  // In the last row E0 A4 is an unfinished prefix and gives one U+FFFD, x survives, and 90 cannot
  // follow F4, so those two bytes give one each.
  const Case cases[] = {
      {"plain", true, "plain"},
      {"Привет", true, "Привет"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"a\xffz", false, "a\uFFFDz"},
      {"\xC0\xAF", false, "\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xD0", false, "\uFFFD"},                      // cut in the middle
      {"\xE0\xA4", false, "\uFFFD"},                  // one replacement per maximal prefix
      {"\xE0\xA4x\xF4\x90", false, "\uFFFDx\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(to_valid_utf8(c.bytes), c.lossy) << c.bytes;
  }
}

}  // namespace
}  // namespace zv
