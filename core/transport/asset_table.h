#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

// One file of a built interface, packed at build time: its path relative to
// the build folder ("index.html", "assets/index-1a2b.js"), its MIME type and
// its gzip-compressed bytes.
struct EmbeddedAsset {
  const char* path;
  const char* mime_type;
  const unsigned char* gzip_data;
  std::size_t gzip_size;
};

// The interface's files as compiled into the program. The program never reads
// interface files from disk.
class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> entries) : entries_(entries) {}

  const EmbeddedAsset* find(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::span<const EmbeddedAsset> entries_;
};

// Maps the path of a request URL to an asset path: the query and fragment are
// dropped, percent escapes decoded, "/" names "index.html". Paths that climb
// out ("..") or are not valid are refused with nullopt.
std::optional<std::string> asset_path_for_url_path(std::string_view url_path);

// Inflates one packed asset.
Result<std::string> gunzip(const unsigned char* data, std::size_t size);

}  // namespace zv
