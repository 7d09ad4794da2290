/*
 * Gathers what is shown about a project folder into one JSON object: its name, Git branch, file
 * count and technology labels. project_summary drives the work: it checks the folder, asks Git,
 * tests marker entries and last walks the tree, since the extension counts from that walk only
 * fill label places the markers left free. The walk keeps its counts in one Census shared by all
 * recursion levels, which hands them over in a FileCensus.
 */
#include "core/workspace/project_summary.h"

#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/app/utf8.h"
#include "core/workspace/directory_reader.h"
#include "core/workspace/git_runner.h"
#include "core/workspace/ignored_names.h"
#include "core/workspace/stack_labels.h"
#include "core/workspace/text.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

// The text after the last dot, lower-cased; none for names without a dot or
// whose only dot is the first character.
bool extension_of(std::string_view name, std::string& extension) {
  // "Main.TS" gives "ts" and ".gitignore" gives none; "notes." gives an empty extension and still
  // returns true.
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view raw = name.substr(dot + 1);
  if (!is_valid_utf8(raw)) return false;
  extension.assign(raw);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return true;
}

class Census {
 public:
  explicit Census(FileCensus& result) : result_(result) {}

  // Returns false once the file limit is reached, ending the whole walk.
  bool walk(DirectoryReader& reader, int depth) {
    DirectoryEntry entry;
    while (reader.next(entry)) {
      if (is_ignored_name(entry.name)) continue;
      switch (entry.kind) {
        case EntryKind::link:
          continue;
        case EntryKind::folder:
          // The root is depth 1, so files in folders at depth 6 are counted but the subfolders
          // there are not opened.
          if (depth < kSummaryDepthLimit) {
            auto child = reader.open_folder(entry.name, LinkPolicy::refuse);
            if (child && !walk(*child, depth + 1)) return false;
          }
          continue;
        case EntryKind::file:
          ++result_.files;
          if (extension_of(entry.name, extension_)) ++extensions_[extension_];
          // The file that reaches the limit is still counted, so a result of 5000 means 5000 or
          // more.
          if (result_.files >= kSummaryFileLimit) return false;
          continue;
      }
    }
    return true;
  }

  // Hashed while walking (one look-up per file); ordered once at the end.
  void finish() { result_.extensions.insert(extensions_.begin(), extensions_.end()); }

 private:
  FileCensus& result_;
  std::string extension_;
  std::unordered_map<std::string, std::size_t> extensions_;
};

std::string current_branch(const std::string& folder) {
  // On a detached HEAD Git prints "HEAD", which is passed on as the branch name; outside a
  // repository the exit code is not zero and the branch stays empty.
  auto run = run_git(folder, {"rev-parse", "--abbrev-ref", "HEAD"});
  if (!run.ok() || run->exit_code != 0) return {};
  return std::string(trim(to_valid_utf8(run->out.bytes)));
}

}  // namespace

FileCensus count_project_files(const fs::path& root) {
  FileCensus result;
  if (auto reader = DirectoryReader::open(root.native())) {
    Census census(result);
    // The walk's answer is dropped because finish must run after an early stop too.
    census.walk(*reader, 1);
    census.finish();
  }
  return result;
}

std::string folder_name(const std::string& path) {
  std::string_view rest = path;
  // Trailing separators and "." components name the same folder.
  auto trailing = [](std::string_view text) {
    return (text.size() > 1 && text.back() == '/') || text == "." ||
           (text.size() >= 2 && text.substr(text.size() - 2) == "/.");
  };
  while (trailing(rest)) rest.remove_suffix(1);
  // "/home/app/./" has by now shrunk to "/home/app" and gives "app". Without a slash rfind returns
  // npos, and adding 1 wraps to 0, which takes the whole text.
  std::string_view last = rest.substr(rest.rfind('/') + 1);
  if (last.empty() || last == "." || last == "..") return {};
  return to_valid_utf8(last);
}

Json project_summary(const std::string& path) {
  Json summary = Json::object();
  summary["path"] = path;
  summary["name"] = folder_name(path);
  std::error_code ec;
  // A NUL byte would make the system look at a shorter path: another folder.
  bool exists = !path.empty() && path.find('\0') == std::string::npos && fs::is_directory(path, ec);
  summary["exists"] = exists;
  // The same keys are set as for a folder that exists, so readers need no special case.
  if (!exists) {
    summary["git_branch"] = "";
    summary["file_count"] = 0;
    summary["stack"] = "";
    return summary;
  }
  summary["git_branch"] = current_branch(path);
  const fs::path root(path);
  std::vector<std::string> labels = marker_labels([&](std::string_view relative) {
    std::error_code missing;
    return fs::exists(root / relative, missing);
  });
  FileCensus census = count_project_files(root);
  add_extension_labels(labels, census.extensions);
  summary["file_count"] = census.files;
  summary["stack"] = stack_text(labels);
  return summary;
}

}  // namespace zv
