/*
 * Covers the steps from a request URL to the bytes of a packed file. asset_path_for_url_path()
 * turns the URL's path into a table key, AssetTable::find() looks the key up, and gunzip() unpacks
 * the data of the entry found. The table only views its entries, so they must outlive it and the
 * pointers it returns.
 */
#include "core/transport/asset_table.h"

#include <zlib.h>

#include <algorithm>
#include <array>

#include "core/app/hex.h"

namespace zv {

// A linear scan for an exact, case-sensitive match; the first entry wins if a path occurs twice.
const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const EmbeddedAsset& asset) { return path == asset.path; });
  return it == entries_.end() ? nullptr : &*it;
}

namespace {

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2 and is refused, while "%41" passes.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex_digit_value(text[i + 1]);
    int low = hex_digit_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%2e" this is 2 * 16 + 14 = 46, a dot.
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits. The output is not decoded again, so "%252e" ends as the text "%2e".
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> asset_path_for_url_path(std::string_view url_path) {
  // The cut comes before decoding, so an escaped "%3F" stays part of the name and does not start a
  // query.
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  if (url_path.empty() || url_path.front() != '/') return std::nullopt;
  // Decoding comes before the checks below, so "%2e%2e" is seen and refused as "..".
  auto decoded = percent_decode(url_path.substr(1));
  if (!decoded) return std::nullopt;
  std::string path = std::move(*decoded);
  if (path.empty()) return std::string("index.html");
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  // Every segment must be a plain name: no "..", ".", or empty segment.
  std::size_t start = 0;
  // The "<=" gives a trailing slash its empty last segment: for "assets/" start reaches 7, the
  // size, and the path is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view segment(path.data() + start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return path;
}

Result<std::string> gunzip(const unsigned char* data, std::size_t size) {
  z_stream stream{};
  // 16 + MAX_WBITS: expect a gzip header.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return make_error("inflate init failed");
  stream.next_in = const_cast<unsigned char*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::string out;
  std::array<char, std::size_t{64} * 1024> buffer{};
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.append(buffer.data(), buffer.size() - stream.avail_out);
  }
  inflateEnd(&stream);
  // Z_STREAM_END means the stream was complete and its gzip checksum matched; truncated data stops
  // with another status.
  if (status != Z_STREAM_END) return make_error("corrupt packed asset");
  return out;
}

}  // namespace zv
