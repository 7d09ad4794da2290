/*
 * Tests the socket through which another caller asks a running studio for a new address. Each test
 * opens a channel on a path in its own temporary folder, giving it a callback that mints the
 * address or fails, and then calls request_new_address on that path as a client would. The
 * channel's lifetime is set by block scope, so leaving the block is what closes it.
 */
#include "core/transport/address_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace zv {
namespace {

class AddressChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-channel-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // folder_ takes the finished name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(AddressChannelTest, HandsEachCallerAFreshAddressAndStopsWithItsOwner) {
  std::atomic<int> minted = 0;
  auto path = address_channel_path(folder_);
  EXPECT_EQ(path.filename(), "serve.sock");
  {
    auto channel = AddressChannel::open(path, [&]() -> Result<std::string> {
      return "http://127.0.0.1:1/?token=" + std::to_string(++minted);
    });
    ASSERT_TRUE(channel.ok()) << channel.error().message;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: only the owner may read or
    // write, so other users cannot ask for an address.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Tokens 1 and 2 show that the callback runs once for each request and that no answer is
    // reused.
    EXPECT_EQ(*request_new_address(path), "http://127.0.0.1:1/?token=1");
    EXPECT_EQ(*request_new_address(path), "http://127.0.0.1:1/?token=2");
  }
  // The block's end destroyed the channel, which must take its socket file with it.
  EXPECT_FALSE(std::filesystem::exists(path));
  auto gone = request_new_address(path);
  ASSERT_FALSE(gone.ok());
  EXPECT_NE(gone.error().message.find("no studio is serving the interface"), std::string::npos);
}

TEST_F(AddressChannelTest, PassesOnAFailureToMintAndReplacesAStaleSocket) {
  auto path = address_channel_path(folder_);
  {
    // This channel stays alive while the second opens, so its socket file is certain to be on the
    // path.
    auto first = AddressChannel::open(path, [] { return Result<std::string>("unused"); });
    ASSERT_TRUE(first.ok());
    // A crashed run leaves its socket file behind; the next run takes the path over.
    auto second = AddressChannel::open(path, []() -> Result<std::string> {
      return make_error("the system random generator failed");
    });
    ASSERT_TRUE(second.ok()) << second.error().message;
    auto answer = request_new_address(path);
    ASSERT_FALSE(answer.ok());
    // The callback's own message must reach the client unchanged.
    EXPECT_EQ(answer.error().message, "the system random generator failed");
  }
  // A Unix socket address has a fixed path field, 108 bytes on Linux, which a name of 200
  // characters overruns.
  auto too_long = AddressChannel::open(folder_ / std::string(200, 'x'),
                                       [] { return Result<std::string>("x"); });
  ASSERT_FALSE(too_long.ok());
  EXPECT_NE(too_long.error().message.find("too long"), std::string::npos);
}

}  // namespace
}  // namespace zv
