#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// What the folder listing itself says an entry is; links are not followed.
enum class EntryKind { file, folder, link };

enum class LinkPolicy { refuse, follow };

struct DirectoryEntry {
  std::string name;  // Raw bytes; not necessarily UTF-8.
  EntryKind kind = EntryKind::file;
};

// An entry's target with links followed.
struct EntryStatus {
  bool is_folder = false;
  std::uintmax_t size = 0;
};

// Reads one folder's entries, taking each entry's kind from the listing
// where the file system tells it, so a walk costs no extra call per entry.
// Entries are reached relative to the open folder, never through a path from
// the root again.
class DirectoryReader {
 public:
  // Opens a folder by path, following links; null when it cannot be read.
  static std::unique_ptr<DirectoryReader> open(const std::string& path);

  virtual ~DirectoryReader() = default;

  // Opens the entry `name` of this folder when it is a folder (or, when links
  // are followed, leads to one); null otherwise.
  virtual std::unique_ptr<DirectoryReader> open_folder(const std::string& name,
                                                       LinkPolicy links) const = 0;

  // The next entry other than "." and ".."; false at the end or when the rest
  // cannot be read.
  virtual bool next(DirectoryEntry& entry) = 0;

  // The entry's target (links followed); nullopt when it cannot be read.
  virtual std::optional<EntryStatus> status(const std::string& name) const = 0;
};

}  // namespace zv
