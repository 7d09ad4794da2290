/*
 * Feeds JSON texts to parse_shell_message: a good message gives a variant holding the request type
 * of its kind, a bad one a failed result. The success check comes before std::get, which needs a
 * parsed message to read.
 */
#include "platform/linux/shell/shell_message.h"

#include <gtest/gtest.h>

namespace zv::platform {
namespace {

TEST(ShellMessageTest, ParsesTheThreeKinds) {
  auto call = parse_shell_message(
      R"({"kind":"invoke","name":"get_git_diff","args":{"root":"/p","filePath":null}})");
  ASSERT_TRUE(call.ok());
  const auto& invoke = std::get<InvokeRequest>(*call);
  EXPECT_EQ(invoke.name, "get_git_diff");
  // A null argument stays in the arguments as a present key; at() would throw if the parser had
  // dropped it.
  EXPECT_TRUE(invoke.args.at("filePath").is_null());

  struct Case {
    const char* op;
    WindowOperation operation;
  };
  const Case operations[] = {{"minimize", WindowOperation::minimize},
                             {"toggle_maximize", WindowOperation::toggle_maximize},
                             {"is_maximized", WindowOperation::is_maximized},
                             {"close", WindowOperation::close},
                             {"start_drag", WindowOperation::start_drag}};
  for (const auto& c : operations) {
    // For "close" the pieces join to {"kind":"window","op":"close"}.
    auto message = parse_shell_message(std::string(R"({"kind":"window","op":")") + c.op + "\"}");
    ASSERT_TRUE(message.ok()) << c.op;
    EXPECT_EQ(std::get<WindowRequest>(*message).operation, c.operation);
  }

  auto open = parse_shell_message(R"({"kind":"open","url":"https://example.com"})");
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(std::get<OpenUrlRequest>(*open).url, "https://example.com");
}

TEST(ShellMessageTest, RefusesMalformedMessages) {
  // The refusals cover broken JSON, a top level that is no object, a missing or unknown kind, and
  // missing, unknown or wrongly typed fields.
  for (const char* bad : {"", "{", "[]", "\"invoke\"", R"({"name":"x"})", R"({"kind":"invoke"})",
                          R"({"kind":"window","op":"fullscreen"})", R"({"kind":"window"})",
                          R"({"kind":"open","url":5})", R"({"kind":"eval","code":"x"})"}) {
    EXPECT_FALSE(parse_shell_message(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace zv::platform
