#include "core/app/command_line.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(CommandLine, ServeAndPort) {
  struct Case {
    std::vector<std::string> arguments;
    bool serve;
    int port;
    bool new_address = false;
    bool automation = false;
  };
  const Case cases[] = {
      {{}, false, 0},
      {{"--serve"}, true, 0},
      {{"--serve", "--port", "8123"}, true, 8123},
      {{"--port=65535", "--serve"}, true, 65535},
      {{"--display=:1", "--serve"}, true, 0},  // Left to the toolkit.
      {{"--serve", "--new-address"}, true, 0, true},
      {{"--automation"}, false, 0, false, true},
  };
  for (const Case& c : cases) {
    auto options = parse_studio_command_line(c.arguments);
    ASSERT_TRUE(options.ok()) << options.error().message;
    EXPECT_EQ(options->serve, c.serve);
    EXPECT_EQ(options->port, c.port);
    EXPECT_EQ(options->new_address, c.new_address);
    EXPECT_EQ(options->automation, c.automation);
  }
}

TEST(CommandLine, ABadPortIsRefusedWithItsValue) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--port"}, "--port needs a number from 1 to 65535"},
      {{"--port", "0"}, "--port needs a number from 1 to 65535, not \"0\""},
      {{"--port", "70000"}, "--port needs a number from 1 to 65535, not \"70000\""},
      {{"--port=80a"}, "--port needs a number from 1 to 65535, not \"80a\""},
      {{"--port="}, "--port needs a number from 1 to 65535, not \"\""},
  };
  for (const auto& [arguments, error] : cases) {
    auto options = parse_studio_command_line(arguments);
    ASSERT_FALSE(options.ok());
    EXPECT_EQ(options.error().message, error);
  }
}

}  // namespace
}  // namespace zv
