/*
 * Produces the diff text for a project folder or a single file by running Git against HEAD, and
 * cuts pages out of that text for a view. git_diff runs Git first; when a file was named and the
 * output is blank, it reads that file from disk and writes the diff or the binary line itself.
 * git_diff_page asks git_diff for the whole text on each call and hands it to diff_page_of, which
 * works on the text alone. Nothing is kept between calls, so two pages may show different states
 * of the working tree.
 */
#include "core/workspace/git_diff.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/app/utf8.h"
#include "core/workspace/file_io.h"
#include "core/workspace/git_runner.h"
#include "core/workspace/text.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

// A readable regular file's bytes, or nothing for anything else.
std::optional<std::string> read_regular_file(const fs::path& path) {
  std::string bytes;
  if (!read_small_file(path.native(), std::numeric_limits<std::uintmax_t>::max(), bytes)) {
    return std::nullopt;
  }
  return bytes;
}

// Text is valid UTF-8 without NUL bytes; anything else is shown as binary,
// as Git itself does.
bool is_text(std::string_view bytes) {
  return bytes.find('\0') == std::string_view::npos && is_valid_utf8(bytes);
}

}  // namespace

std::string new_binary_file_diff(std::string_view file) {
  std::string diff = "Binary files /dev/null and b/";
  diff.append(file);
  diff.append(" differ\n");
  return diff;
}

std::string new_file_diff(std::string_view file, std::string_view text) {
  std::vector<std::string_view> lines = text_lines(text);
  std::string diff = "--- /dev/null\n+++ b/";
  diff.append(file);
  diff.append("\n@@ -0,0 +1,");
  diff.append(std::to_string(lines.size()));
  diff.append(" @@\n");
  // The cap applies to the body alone: 700 lines give a header with +1,700 followed by 500 added
  // lines.
  for (std::size_t i = 0; i < lines.size() && i < kNewFileDiffLineLimit; ++i) {
    diff.push_back('+');
    diff.append(lines[i]);
    diff.push_back('\n');
  }
  return diff;
}

Result<Json> git_diff(const std::string& root, const std::optional<std::string>& file) {
  std::vector<std::string> arguments = {"diff", "HEAD"};
  bool one_file = file.has_value() && !is_blank(*file);
  if (one_file) {
    // Ends the options and revisions, so a file named HEAD or -p is taken as a path.
    arguments.emplace_back("--");
    arguments.push_back(*file);
  }
  auto run = run_git(root, std::move(arguments));
  if (!run.ok()) return make_error("Ошибка git diff: " + run.error().message);
  std::string text = to_valid_utf8(run->out.bytes);
  if (file.has_value() && is_blank(text)) {
    if (auto content = read_regular_file(fs::path(root) / *file)) {
      text = is_text(*content) ? new_file_diff(*file, *content) : new_binary_file_diff(*file);
    }
  }
  if (is_blank(text)) text = kNoChangesText;
  return Json(std::move(text));
}

namespace {

// The length of UTF-8 text in UTF-16 units: a four-byte sequence is two units.
std::size_t utf16_length(std::string_view line) {
  std::size_t units = 0;
  for (unsigned char byte : line) {
    // Bytes of the form 10xxxxxx continue a character and add nothing; the first byte decides. C3
    // A9 gives 1 unit, a sequence starting with F0 gives 2.
    if ((byte & 0xC0U) != 0x80U) units += byte >= 0xF0U ? 2 : 1;
  }
  return units;
}

bool is_binary_line(std::string_view line) {
  return line.starts_with("Binary files ") && line.ends_with(" differ");
}

}  // namespace

Json diff_page_of(std::string_view text, std::size_t from_line, std::size_t line_count) {
  Json lines = Json::array();
  std::size_t total = 0;
  std::size_t widest = 0;
  std::size_t binary_files = 0;
  std::size_t start = 0;
  // The exit sits after the count, so even empty text gives one empty line and a total of 1.
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    widest = std::max(widest, utf16_length(line));
    if (line.starts_with('B') && is_binary_line(line)) ++binary_files;
    if (total >= from_line && total - from_line < line_count) lines.push_back(std::string(line));
    ++total;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return Json{{"lines", std::move(lines)},
              {"from_line", from_line},
              {"total_lines", total},
              {"widest", widest},
              {"binary_files", binary_files}};
}

Result<Json> git_diff_page(const std::string& root, const std::optional<std::string>& file,
                           std::size_t from_line, std::size_t line_count) {
  ZV_TRY(Json whole, git_diff(root, file));
  return diff_page_of(whole.get_ref<const std::string&>(), from_line, line_count);
}

}  // namespace zv
