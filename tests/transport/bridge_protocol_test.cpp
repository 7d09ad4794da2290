#include "core/transport/bridge_protocol.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(BridgeProtocolTest, ParsesCalls) {
  auto call =
      parse_invoke_request(R"({"name":"get_git_diff","args":{"root":"/p","filePath":null}})");
  ASSERT_TRUE(call.ok());
  EXPECT_EQ(call->name, "get_git_diff");
  EXPECT_TRUE(call->args.contains("filePath"));
  EXPECT_TRUE(call->args["filePath"].is_null());

  auto bare = parse_invoke_request(R"({"name":"local_bootstrap"})");
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->args, Json::object());

  // Arguments of the wrong type are left to the dispatcher, which names the command.
  auto odd = parse_invoke_request(R"({"name":"x","args":[1]})");
  ASSERT_TRUE(odd.ok());
  EXPECT_TRUE(odd->args.is_array());

  for (const char* bad : {"", "not json", "[]", R"({"args":{}})", R"({"name":3})"}) {
    EXPECT_FALSE(parse_invoke_request(bad).ok()) << bad;
  }
}

TEST(BridgeProtocolTest, EncodesRepliesAndEvents) {
  Json value = Json::object();
  value["b"] = 1;
  value["a"] = "x";
  EXPECT_EQ(encode_reply(Result<Json>(value)), R"({"ok":true,"value":{"b":1,"a":"x"}})");
  EXPECT_EQ(encode_reply(Result<Json>(Json(nullptr))), R"({"ok":true,"value":null})");
  EXPECT_EQ(encode_reply(Result<Json>(make_error("Ошибка записи файла: диск полон"))),
            R"({"ok":false,"error":"Ошибка записи файла: диск полон"})");
  EXPECT_EQ(encode_event("zelvorant-auth-callback", Json{{"token", "t"}}),
            R"({"event":"zelvorant-auth-callback","payload":{"token":"t"}})");
}

TEST(BridgeProtocolTest, InvalidUtf8InAResultStillReachesThePage) {
  std::string broken = "ok \xff\xfe end";
  std::string reply = encode_reply(Result<Json>(Json(broken)));
  EXPECT_EQ(reply, "{\"ok\":true,\"value\":\"ok \xEF\xBF\xBD\xEF\xBF\xBD end\"}");
}

}  // namespace
}  // namespace zv
