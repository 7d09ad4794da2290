/*
 * Packs plain files with gzip in memory and builds an asset table over them; the table's entries
 * point into strings the TestAssets object owns.
 */
#include "tests/transport/test_assets.h"

#include <zlib.h>

#include <stdexcept>

namespace zv::testing {

std::string gzip_text(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // Room for the worst case, so a single deflate call with Z_FINISH can complete the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TestAssets::TestAssets(std::vector<File> files) : files_(std::move(files)), table_({}) {
  for (const auto& file : files_) packed_.push_back(gzip_text(file.content));
  for (std::size_t i = 0; i < files_.size(); ++i) {
    // The entries hold raw pointers, so packed_ is filled completely first: growing it later could
    // move the strings.
    entries_.push_back(EmbeddedAsset{files_[i].path.c_str(), files_[i].mime_type.c_str(),
                                     reinterpret_cast<const unsigned char*>(packed_[i].data()),
                                     packed_[i].size()});
  }
  table_ = AssetTable(entries_);
}

}  // namespace zv::testing
