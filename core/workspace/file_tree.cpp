#include "core/workspace/file_tree.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/app/utf8.h"
#include "core/workspace/directory_reader.h"
#include "core/workspace/ignored_names.h"
#include "core/workspace/text.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

struct Entry {
  std::string raw_name;  // As the file system has it.
  std::string name;      // Valid UTF-8, for the reply.
  std::string sort_key;  // `name` lower-cased.
  bool is_link = false;
};

// `parent` joined with `name`, adding a separator only when needed.
std::string join(std::string_view parent, std::string_view name) {
  std::string joined;
  joined.reserve(parent.size() + name.size() + 1);
  joined.append(parent);
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

bool is_inside(std::string_view path, std::string_view folder) {
  if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
  return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

void sort_group(std::vector<Entry>& group) {
  std::stable_sort(group.begin(), group.end(),
                   [](const Entry& a, const Entry& b) { return a.sort_key < b.sort_key; });
}

Json make_node(std::string name, std::string path, std::string rel_path, bool is_dir,
               std::uintmax_t size, Json children) {
  Json node(Json::value_t::object);
  // Members go straight into the object's storage: the keys are known to be
  // distinct, and the reply holds thousands of nodes.
  auto& members = node.get_ref<Json::object_t&>();
  members.reserve(6);
  members.emplace_back("name", std::move(name));
  members.emplace_back("path", std::move(path));
  members.emplace_back("rel_path", std::move(rel_path));
  members.emplace_back("is_dir", is_dir);
  members.emplace_back("size", size);
  members.emplace_back("children", std::move(children));
  return node;
}

class TreeLister {
 public:
  explicit TreeLister(std::string root_real) { real_chain_.push_back(std::move(root_real)); }

  bool may_list(int level) const { return level <= kTreeLevelLimit && added_ < kTreeNodeLimit; }

  // Lists an open folder at `level`; `raw_path` reaches it on disk, `path` and
  // `rel_prefix` are its texts in the reply.
  // `cut` is set when the node limit left out every one of its entries.
  Json list(DirectoryReader& reader, const std::string& raw_path, const std::string& path,
            const std::string& rel_prefix, int level, bool& cut) {
    Json nodes = Json::array();
    std::vector<Entry> folders;
    std::vector<Entry> files;
    DirectoryEntry found;
    while (reader.next(found)) {
      if (is_ignored_name(found.name)) continue;
      bool is_link = found.kind == EntryKind::link;
      bool is_dir = found.kind == EntryKind::folder;
      if (is_link) {
        auto target = reader.status(found.name);
        is_dir = target && target->is_folder;  // A broken link is listed as a file.
      }
      Entry entry;
      entry.name = is_valid_utf8(found.name) ? found.name : to_valid_utf8(found.name);
      entry.sort_key = to_lower_text(entry.name);
      entry.raw_name = std::move(found.name);
      entry.is_link = is_link;
      (is_dir ? folders : files).push_back(std::move(entry));
    }
    sort_group(folders);
    sort_group(files);
    nodes.get_ref<Json::array_t&>().reserve(folders.size() + files.size());

    std::size_t listed_folders = 0;
    for (Entry& entry : folders) {
      if (added_ >= kTreeNodeLimit) break;
      ++added_;
      ++listed_folders;
      std::string child_path = join(path, entry.name);
      std::string child_rel = rel_prefix + entry.name;
      std::string child_raw = join(raw_path, entry.raw_name);
      Json children = Json::array();
      bool children_cut = false;
      if (may_list(level + 1)) {
        if (auto child = enter(reader, entry, child_raw)) {
          children = list(*child, child_raw, child_path, child_rel + "/", level + 1, children_cut);
          real_chain_.pop_back();
        }
      } else {
        // A limit keeps this folder closed; say so only when it holds something.
        children_cut = holds_entries(reader, entry, child_raw);
      }
      nodes.push_back(make_node(std::move(entry.name), std::move(child_path), std::move(child_rel),
                                true, 0, std::move(children)));
      if (children_cut) nodes.back()["children_cut"] = true;
    }
    std::size_t listed_files = 0;
    for (Entry& entry : files) {
      if (added_ >= kTreeNodeLimit) break;
      ++added_;
      ++listed_files;
      auto target = reader.status(entry.raw_name);
      std::uintmax_t size = target ? target->size : 0;
      std::string file_path = join(path, entry.name);
      std::string file_rel = rel_prefix + entry.name;
      nodes.push_back(make_node(std::move(entry.name), std::move(file_path), std::move(file_rel),
                                false, size, Json::array()));
    }
    if (listed_folders < folders.size() || listed_files < files.size()) {
      // The node limit left entries of this folder out: the last node shown says
      // so, or the folder itself when none of its entries made it.
      if (nodes.empty()) {
        cut = true;
      } else {
        nodes.back()["siblings_cut"] = true;
      }
    }
    return nodes;
  }

 private:
  // Whether a folder that a limit keeps closed holds any entry the listing
  // would show. Folders the listing would not enter count as empty.
  bool holds_entries(const DirectoryReader& parent, const Entry& entry,
                     const std::string& raw_path) {
    auto child = enter(parent, entry, raw_path);
    if (!child) return false;
    real_chain_.pop_back();
    DirectoryEntry found;
    while (child->next(found)) {
      if (!is_ignored_name(found.name)) return true;
    }
    return false;
  }

  // Opens the folder that listing `entry` enters and pushes its real path, or
  // refuses a link that leaves the tree or leads back to a folder being listed.
  std::unique_ptr<DirectoryReader> enter(const DirectoryReader& parent, const Entry& entry,
                                         const std::string& raw_path) {
    if (!entry.is_link) {
      auto child = parent.open_folder(entry.raw_name, LinkPolicy::refuse);
      if (child) real_chain_.push_back(join(real_chain_.back(), entry.raw_name));
      return child;
    }
    std::error_code ec;
    fs::path target = fs::canonical(raw_path, ec);
    if (ec) return nullptr;
    const std::string& real = target.native();
    if (!is_inside(real, real_chain_.front())) return nullptr;
    for (const std::string& open : real_chain_) {
      if (is_inside(open, real)) return nullptr;
    }
    auto child = parent.open_folder(entry.raw_name, LinkPolicy::follow);
    if (child) real_chain_.push_back(real);
    return child;
  }

  std::size_t added_ = 0;
  // The real paths of the folders being listed, from the root down.
  std::vector<std::string> real_chain_;
};

}  // namespace

Result<Json> list_project_files(const std::string& root) {
  std::error_code ec;
  // A NUL byte would make the system look at a shorter path: another folder.
  if (root.empty() || root.find('\0') != std::string::npos || !fs::is_directory(root, ec)) {
    return make_error("Папка не найдена: " + root);
  }
  fs::path real = fs::canonical(root, ec);
  if (ec) return make_error("Папка не найдена: " + root);
  TreeLister lister(real.native());
  auto reader = DirectoryReader::open(root);
  if (!reader) return Json::array();  // A folder that cannot be read lists as empty.
  bool cut = false;                   // The root always lists its first entry.
  return lister.list(*reader, root, root, "", 1, cut);
}

}  // namespace zv
