/*
 * Gathers a repository's branch, changed files and line counts from several Git runs into one JSON
 * object. git_status asks for the branch first, and a failure there gives the empty answer before
 * any other run. The two numstat runs then fill a map keyed by path, and each porcelain entry
 * looks up its counts in it. Both parsers therefore have to write paths in the same form, or the
 * lookup finds nothing. Numstat does not report untracked files, so their lines are counted from
 * disk.
 */
#include "core/workspace/git_status.h"

#include <filesystem>
#include <system_error>

#include "core/app/utf8.h"
#include "core/workspace/file_io.h"
#include "core/workspace/git_runner.h"
#include "core/workspace/text.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

// A decimal count that fits in 32 bits without sign, an optional "+" first;
// anything else is 0.
std::uint64_t parse_count(std::string_view field) {
  field = trim(field);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // cannot wrap in 64 bits. 4294967295 is kept, 4294967296 gives 0.
    if (value > 0xFFFF'FFFFu) return 0;
  }
  return value;
}

std::string slashed(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string_view strip_quotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

// Lines split at "\n" with a "\r" before it dropped.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  // Ends once the text is used up, so a final line feed adds no empty line: "a\nb\n" gives a and
  // b. The visitor stops the walk early by returning false.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(line)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// A failed read and bytes that are not UTF-8 both give 0, so such a file stays in the list and
// adds nothing to the totals.
std::size_t untracked_line_count(const std::string& root, const std::string& path) {
  std::string bytes;
  if (!read_small_file((fs::path(root) / path).native(), kUntrackedCountLimit, bytes)) return 0;
  if (!is_valid_utf8(bytes)) return 0;
  return count_text_lines(bytes);
}

// Has the same keys as the full answer of git_status, so a reader need not check for missing ones.
Json empty_status() {
  Json status = Json::object();
  status["is_repo"] = false;
  status["branch"] = "";
  status["files"] = Json::array();
  status["total_added"] = 0;
  status["total_deleted"] = 0;
  status["total_files"] = 0;
  return status;
}

}  // namespace

void add_numstat(std::string_view output, LineCountMap& counts) {
  for_each_line(output, [&](std::string_view line) {
    std::size_t first_tab = line.find('\t');
    std::size_t second_tab =
        first_tab == std::string_view::npos ? first_tab : line.find('\t', first_tab + 1);
    if (second_tab == std::string_view::npos) return true;
    // In "12\t3\tsrc/a.cpp" the tabs are at 2 and 4, so the path starts at 5. Without a third tab
    // the length becomes npos - 5, which substr cuts to the end of the line.
    std::size_t third_tab = line.find('\t', second_tab + 1);
    std::string_view path =
        line.substr(second_tab + 1, third_tab - std::min(third_tab, second_tab + 1));
    LineCounts& entry = counts[slashed(trim(path))];
    // Added up rather than assigned, because a file with both staged and unstaged changes comes up
    // in both runs: 2 and 3 added lines give 5.
    entry.added += parse_count(line.substr(0, first_tab));
    entry.deleted += parse_count(line.substr(first_tab + 1, second_tab - first_tab - 1));
    return true;
  });
}

std::vector<StatusEntry> parse_porcelain(std::string_view output, std::size_t limit) {
  std::vector<StatusEntry> entries;
  for_each_line(output, [&](std::string_view line) {
    if (entries.size() >= limit) return false;
    if (line.size() < 4) return true;
    std::string_view code = trim(line.substr(0, 2));
    std::string status(code.empty() ? std::string_view("M") : code);
    std::string_view path = line.substr(3);
    // A rename reads `old -> new`; each side may be quoted on its own.
    if (std::size_t arrow = path.rfind(" -> "); arrow != std::string_view::npos) {
      path.remove_prefix(arrow + 4);
    }
    entries.push_back({slashed(strip_quotes(trim(path))), std::move(status)});
    return true;
  });
  return entries;
}

std::size_t count_porcelain_entries(std::string_view output) {
  std::size_t count = 0;
  for_each_line(output, [&](std::string_view line) {
    // The same length test as in parse_porcelain, so the total cannot be lower than the number of
    // entries listed.
    if (line.size() >= 4) ++count;
    return true;
  });
  return count;
}

Result<Json> git_status(const std::string& root) {
  std::error_code ec;
  // Git itself refuses a folder with a NUL byte; the check must not look at a shorter path.
  if (root.empty() || root.find('\0') != std::string::npos || !fs::exists(root, ec)) {
    return empty_status();
  }
  auto branch_run = run_git(root, {"rev-parse", "--abbrev-ref", "HEAD"});
  if (!branch_run.ok() || branch_run->exit_code != 0) return empty_status();

  LineCountMap counts;
  // Unstaged first, then staged, into the same map; exit codes do not matter.
  for (auto arguments : {std::vector<std::string>{"diff", "--numstat"},
                         std::vector<std::string>{"diff", "--cached", "--numstat"}}) {
    if (auto run = run_git(root, std::move(arguments)); run.ok()) {
      add_numstat(to_valid_utf8(run->out.bytes), counts);
    }
  }
  // With -uall Git names each file inside an untracked folder instead of the folder alone, so the
  // lines of each can be counted.
  auto status_run = run_git(root, {"status", "--porcelain", "-uall"});
  if (!status_run.ok()) return make_error("git status error: " + status_run.error().message);

  Json files = Json::array();
  std::uint64_t total_added = 0;
  std::uint64_t total_deleted = 0;
  // Kept in a variable because it is read twice: here for the capped list and at the end for the
  // full count.
  std::string porcelain = to_valid_utf8(status_run->out.bytes);
  for (StatusEntry& entry : parse_porcelain(porcelain, kStatusFileLimit)) {
    LineCounts line_counts;
    // A path that numstat did not report keeps 0 for both counts.
    if (auto found = counts.find(entry.path); found != counts.end()) line_counts = found->second;
    if (entry.status == "??" && line_counts.added == 0) {
      line_counts.added = untracked_line_count(root, entry.path);
    }
    total_added += line_counts.added;
    total_deleted += line_counts.deleted;
    Json file = Json::object();
    file["path"] = std::move(entry.path);
    file["status"] = std::move(entry.status);
    file["added"] = line_counts.added;
    file["deleted"] = line_counts.deleted;
    files.push_back(std::move(file));
  }

  Json status = Json::object();
  status["is_repo"] = true;
  // For a detached HEAD, Git answers the word HEAD, and that becomes the branch text.
  status["branch"] = std::string(trim(to_valid_utf8(branch_run->out.bytes)));
  status["files"] = std::move(files);
  status["total_added"] = total_added;
  status["total_deleted"] = total_deleted;
  status["total_files"] = count_porcelain_entries(porcelain);
  return status;
}

}  // namespace zv
