#include "core/workspace/project_paths.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app/utf8.h"
#include "core/workspace/directory_reader.h"
#include "core/workspace/ignored_names.h"
#include "core/workspace/text.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

struct Name {
  std::string raw;       // As the file system has it.
  std::string shown;     // Valid UTF-8.
  std::string sort_key;  // `shown` lower-cased.
};

struct PendingFolder {
  std::string raw_path;
  std::string rel_prefix;  // "" for the root, else "a/b/".
};

void sort_names(std::vector<Name>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const Name& a, const Name& b) { return a.sort_key < b.sort_key; });
}

}  // namespace

bool is_ordered_subsequence(std::string_view query, std::string_view text) {
  std::size_t at = 0;
  for (char wanted : query) {
    at = text.find(wanted, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

namespace {

// Walks the project's files below `root`, breadth first so that shallow files
// come first, each folder's files in lower-cased name order before its
// subfolders. `on_file` gets each relative path and answers whether to go on.
// Ignored names are skipped; links to folders are not entered.
template <typename OnFile>
Status walk_project_files(const std::string& root, OnFile&& on_file) {
  std::error_code ec;
  if (root.empty() || root.find('\0') != std::string::npos || !fs::is_directory(root, ec)) {
    return make_error("Папка не найдена: " + root);
  }
  std::deque<PendingFolder> pending;
  pending.push_back({root, ""});
  while (!pending.empty()) {
    PendingFolder folder = std::move(pending.front());
    pending.pop_front();
    auto reader = DirectoryReader::open(folder.raw_path);
    if (!reader) continue;  // An unreadable folder holds nothing we can list.
    std::vector<Name> files;
    std::vector<Name> folders;
    DirectoryEntry found;
    while (reader->next(found)) {
      if (is_ignored_name(found.name)) continue;
      bool is_folder = found.kind == EntryKind::folder;
      if (found.kind == EntryKind::link) {
        auto target = reader->status(found.name);
        // Links to folders are not entered: they may lead out of the project or round in a loop.
        if (!target || target->is_folder) continue;
      }
      Name name;
      name.shown = is_valid_utf8(found.name) ? found.name : to_valid_utf8(found.name);
      name.sort_key = to_lower_text(name.shown);
      name.raw = std::move(found.name);
      (is_folder ? folders : files).push_back(std::move(name));
    }
    sort_names(files);
    sort_names(folders);
    for (Name& file : files) {
      if (!on_file(folder.rel_prefix + file.shown)) return success();
    }
    std::string base = folder.raw_path;
    if (base.back() != '/') base.push_back('/');
    for (Name& sub : folders) {
      pending.push_back({base + sub.raw, folder.rel_prefix + sub.shown + "/"});
    }
  }
  return success();
}

}  // namespace

Result<Json> search_project_files(const std::string& root, std::string_view query,
                                  std::size_t limit) {
  const std::string wanted =
      to_lower_text(is_valid_utf8(query) ? std::string(query) : to_valid_utf8(query));
  Json paths = Json::array();
  bool truncated = false;
  ZV_CHECK(walk_project_files(root, [&](std::string rel) {
    if (!wanted.empty() && !is_ordered_subsequence(wanted, to_lower_text(rel))) return true;
    if (paths.size() >= limit) {
      truncated = true;
      return false;
    }
    paths.push_back(std::move(rel));
    return true;
  }));
  Json answer = Json::object();
  answer["paths"] = std::move(paths);
  answer["truncated"] = truncated;
  return answer;
}

Result<Json> list_project_paths(const std::string& root, std::size_t limit) {
  Json paths = Json::array();
  std::int64_t total = 0;
  ZV_CHECK(walk_project_files(root, [&](std::string rel) {
    ++total;
    if (paths.size() < limit) paths.push_back(std::move(rel));
    return true;
  }));
  Json answer = Json::object();
  answer["paths"] = std::move(paths);
  answer["total"] = total;
  return answer;
}

}  // namespace zv
