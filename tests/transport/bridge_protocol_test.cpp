/*
 * Tests the text format spoken between the page and the studio. Incoming bodies are parsed into a
 * command call or a session token, with a nesting limit that guards the JSON parser, and outgoing
 * results and events are encoded as JSON text. Expected output is compared as whole strings, so
 * key order and spacing are part of what is checked.
 */
#include "core/transport/bridge_protocol.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(BridgeProtocolTest, ParsesCalls) {
  auto call =
      parse_invoke_request(R"({"name":"get_git_diff","args":{"root":"/p","filePath":null}})");
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call->name, "get_git_diff");
  // An argument sent as null stays in the object, so a command can tell it from one that was left
  // out.
  EXPECT_TRUE(call->args.contains("filePath"));
  EXPECT_TRUE(call->args["filePath"].is_null());

  auto bare = parse_invoke_request(R"({"name":"local_bootstrap"})");
  ASSERT_TRUE(bare.ok());
  // Absent args become an empty object, so what follows need not handle a call without them.
  EXPECT_EQ(bare->args, Json::object());

  // Arguments of the wrong type are left to the dispatcher, which names the command.
  auto odd = parse_invoke_request(R"({"name":"x","args":[1]})");
  ASSERT_TRUE(odd.ok());
  EXPECT_TRUE(odd->args.is_array());

  // In order: an empty body, text that is not JSON, a top level that is not an object, a missing
  // name and a name that is not a string.
  for (const char* bad : {"", "not json", "[]", R"({"args":{}})", R"({"name":3})"}) {
    EXPECT_FALSE(parse_invoke_request(bad).ok()) << bad;
  }
}

// Gives balanced empty arrays: nested(3) is "[[[]]]", which is 3 levels.
std::string nested(int levels) {
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

TEST(BridgeProtocolTest, RefusesNestingDeeperThan256Levels) {
  // The call object is level 1, its args level 2: args may hold 254 more.
  auto call_with_args_depth = [](int levels) {
    // For 256 this puts nested(254) inside two objects, exactly the limit; for 257 it is one level
    // over.
    return R"({"name":"x","args":{"a":)" + nested(levels - 2) + "}}";
  };
  auto at_limit = parse_invoke_request(call_with_args_depth(256));
  ASSERT_TRUE(at_limit.ok()) << at_limit.error().message;
  EXPECT_TRUE(at_limit->args["a"].is_array());
  auto beyond = parse_invoke_request(call_with_args_depth(257));
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().message,
            "malformed command call: body is nested deeper than 256 levels");
  // A hostile body far past the limit is refused the same way, without a crash.
  EXPECT_FALSE(parse_invoke_request(R"({"name":"x","args":)" + nested(100000) + "}").ok());

  // The limit is inclusive: 256 levels do not exceed 256, and 257 do.
  EXPECT_FALSE(json_nesting_exceeds(nested(256), 256));
  EXPECT_TRUE(json_nesting_exceeds(nested(257), 256));
  // Brackets inside strings, escaped quotes included, are text.
  std::string in_string = "[\"" + std::string(300, '[') + "\\\"" + std::string(300, '{') + "\"]";
  // The string holds 300 '[', an escaped quote and 300 '{'. A scanner that took the escaped quote
  // for the end of the string would count the braces and wrongly report more than 256 levels; the
  // real depth is 1.
  EXPECT_FALSE(json_nesting_exceeds(in_string, 256));
  EXPECT_TRUE(parse_untrusted_json(in_string).ok());
}

TEST(BridgeProtocolTest, ReadsTheSessionExchange) {
  EXPECT_EQ(*parse_session_exchange(R"({"token":"abc"})"), "abc");
  for (const char* bad : {"", "[]", R"({"token":1})", R"({"secret":"abc"})"}) {
    EXPECT_FALSE(parse_session_exchange(bad).ok()) << bad;
  }
}

TEST(BridgeProtocolTest, EncodesRepliesAndEvents) {
  // "b" goes in before "a" and must come out first, so replies keep insertion order and are not
  // sorted by key.
  Json value = Json::object();
  value["b"] = 1;
  value["a"] = "x";
  EXPECT_EQ(encode_reply(Result<Json>(value)), R"({"ok":true,"value":{"b":1,"a":"x"}})");
  // A null result still carries its value key, so the page sees a success with null and not a
  // reply lacking a field.
  EXPECT_EQ(encode_reply(Result<Json>(Json(nullptr))), R"({"ok":true,"value":null})");
  EXPECT_EQ(encode_reply(Result<Json>(make_error("Ошибка записи файла: диск полон"))),
            R"({"ok":false,"error":"Ошибка записи файла: диск полон"})");
  EXPECT_EQ(encode_event("zelvorant-auth-callback", Json{{"token", "t"}}),
            R"({"event":"zelvorant-auth-callback","payload":{"token":"t"}})");
}

TEST(BridgeProtocolTest, InvalidUtf8InAResultStillReachesThePage) {
  std::string broken = "ok \xff\xfe end";
  std::string reply = encode_reply(Result<Json>(Json(broken)));
  // Each of the two invalid bytes is replaced by U+FFFD, encoded as EF BF BD, and the text around
  // them is kept.
  EXPECT_EQ(reply, "{\"ok\":true,\"value\":\"ok \xEF\xBF\xBD\xEF\xBF\xBD end\"}");
}

}  // namespace
}  // namespace zv
