/*
 * Tests the way from a URL to a file's bytes: the URL path is turned into an asset path, the table
 * finds the packed entry for it, and gunzip restores the content. Refused paths give no value,
 * unknown assets give a null pointer and damaged data gives an error, so each step has its own
 * sign of failure.
 */
#include "core/transport/asset_table.h"

#include <gtest/gtest.h>

#include "tests/transport/test_assets.h"

namespace zv {
namespace {

TEST(AssetPathTest, MapsUrlPathsToAssetPaths) {
  struct Case {
    const char* url_path;
    std::optional<std::string> expected;
  };
  // The query and fragment are cut off and percent escapes are decoded. Dot segments are looked
  // for after decoding, or "%2e%2e" would pass as an ordinary folder name.
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/index-1a2b.js", "assets/index-1a2b.js"},
      {"/assets/app.js?v=3#top", "assets/app.js"},
      {"/fonts/Inter%20Bold.woff2", "fonts/Inter Bold.woff2"},
      {"/../etc/passwd", std::nullopt},
      {"/assets/../../secret", std::nullopt},
      {"/assets/%2e%2e/x", std::nullopt},
      {"/assets//x.js", std::nullopt},
      {"/a\\b", std::nullopt},
      {"/bad%zzescape", std::nullopt},
      {"/cut%2", std::nullopt},
      {"relative", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset_path_for_url_path(c.url_path), c.expected) << c.url_path;
  }
}

TEST(AssetTableTest, FindsAndInflatesPackedFiles) {
  std::string big(200000, 'x');
  // Every seventh byte becomes a letter that depends on its position (0 gives 'a', 7 gives 'h', 14
  // gives 'o'), so lost or reordered parts of the long text would show in the comparison.
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  testing::TestAssets assets(
      {{"index.html", "text/html", "<p>привет</p>"}, {"assets/big.js", "text/javascript", big}});
  const EmbeddedAsset* index = assets.table().find("index.html");
  ASSERT_NE(index, nullptr);
  EXPECT_STREQ(index->mime_type, "text/html");
  EXPECT_EQ(*gunzip(index->gzip_data, index->gzip_size), "<p>привет</p>");
  const EmbeddedAsset* script = assets.table().find("assets/big.js");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(*gunzip(script->gzip_data, script->gzip_size), big);
  EXPECT_EQ(assets.table().find("missing.js"), nullptr);
}

TEST(AssetTableTest, CorruptOrTruncatedDataIsAnError) {
  std::string packed = testing::gzip_text("some interface text");
  auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  // The first half starts as a proper gzip stream and then ends early; partial text must not be
  // returned as a success.
  EXPECT_FALSE(gunzip(bytes, packed.size() / 2).ok());
  // These bytes lack the gzip signature 1f 8b, so the header itself is refused.
  const unsigned char garbage[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(gunzip(garbage, sizeof garbage).ok());
}

}  // namespace
}  // namespace zv
