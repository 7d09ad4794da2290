#pragma once

#include <string>
#include <vector>

#include "core/transport/asset_table.h"

namespace zv::testing {

// An asset table built at run time from plain files, packed the way the build
// packs the interface (gzip).
class TestAssets {
 public:
  struct File {
    std::string path;
    std::string mime_type;
    std::string content;
  };
  explicit TestAssets(std::vector<File> files);
  const AssetTable& table() const { return table_; }

 private:
  std::vector<File> files_;
  std::vector<std::string> packed_;
  std::vector<EmbeddedAsset> entries_;
  AssetTable table_;
};

std::string gzip_text(const std::string& text);

}  // namespace zv::testing
