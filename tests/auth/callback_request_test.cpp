/*
 * Checks how a callback request is read, without a socket: decode_query_value for single values
 * and parse_callback_request for the request line. Both are lenient, so broken escapes or a
 * malformed line give a usable result instead of an error.
 */
#include "core/auth/callback_request.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(CallbackRequest, QueryValuesAreDecodedLeniently) {
  // An escape is decoded only when two hex digits follow: in %%41 the first percent sign stays and
  // %41 becomes A. Decoded bytes that are not UTF-8 become U+FFFD, so %C3%28 gives that character
  // and an opening parenthesis.
  const std::pair<std::string, std::string> cases[] = {
      {"a+b", "a b"},
      {"%41%62", "Ab"},
      {"%2b%2B", "++"},
      {"%zz", "%zz"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%%41", "%A"},
      {"%D0%9C%D0%BE%D0%B9", "Мой"},
      {"%FF", "\xEF\xBF\xBD"},
      {"%C3%28", "\xEF\xBF\xBD("},
      {"", ""},
  };
  for (const auto& [raw, decoded] : cases) EXPECT_EQ(decode_query_value(raw), decoded) << raw;
}

TEST(CallbackRequest, ReadsTheTargetOfTheRequestLine) {
  CallbackRequest request =
      parse_callback_request("GET /callback?code=c%2B1&state=s+t HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_TRUE(request.is_callback);
  EXPECT_EQ(request.code, "c+1");
  EXPECT_EQ(request.state, "s t");

  request = parse_callback_request("GET /favicon.ico HTTP/1.1\r\n\r\n");
  EXPECT_FALSE(request.is_callback);
  EXPECT_EQ(request.target, "/favicon.ico");
}

TEST(CallbackRequest, LaterKeysOverrideAndOtherPiecesAreIgnored) {
  // Each piece is split at its first equals sign, so state=a=b gives a=b, and the bare state
  // before it sets nothing that lasts.
  CallbackRequest request =
      parse_callback_request("GET /callback?code=1&x=2&state&code=3&&state=a=b&=v HTTP/1.1\r\n");
  EXPECT_EQ(request.code, "3");
  EXPECT_EQ(request.state, "a=b");
}

TEST(CallbackRequest, MalformedRequestLinesGiveNoCallback) {
  // The target must stand on the first line; a path after a line break is not taken.
  for (const char* received :
       {"", "GET", "GET\r\n/callback?code=1&state=2 HTTP/1.1", "\n/callback?code=1", "   "}) {
    CallbackRequest request = parse_callback_request(received);
    EXPECT_FALSE(request.is_callback) << received;
    EXPECT_FALSE(request.code) << received;
  }
}

TEST(CallbackRequest, AQueryIsOnlyTakenAfterTheFirstQuestionMark) {
  CallbackRequest request = parse_callback_request("GET /callback HTTP/1.1\r\n");
  EXPECT_TRUE(request.is_callback);
  EXPECT_FALSE(request.code);
  request = parse_callback_request("GET /callback?code=a?b&state=c?d HTTP/1.1\r\n");
  EXPECT_EQ(request.code, "a?b");
  EXPECT_EQ(request.state, "c?d");
}

}  // namespace
}  // namespace zv
