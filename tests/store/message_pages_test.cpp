// A conversation read page by page from its end, on real database files:
// pages meet without a gap or a repeat (messages of the same time included),
// tell whether older messages remain, and refuse a cursor they cannot place.
#include <fstream>
#include <string>
#include <vector>

#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

class MessagePagesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    call("local_upsert_session", {{"session", session("s", 1)}});
    call("local_upsert_session", {{"session", session("other", 1)}});
  }
  // Stores messages m0..m{count-1} in "s", one per millisecond from 100.
  void store_messages(int count, const std::string& session_id = "s") {
    for (int i = 0; i < count; ++i) {
      call("local_save_message",
           {{"message", message("m" + std::to_string(i), session_id, 100 + i)}});
    }
  }
  Json page(const Json& before, std::int64_t limit, const std::string& session_id = "s") {
    return call("local_get_messages_page",
                {{"sessionId", session_id}, {"before", before}, {"limit", limit}});
  }
  static std::vector<std::string> ids(const Json& page) {
    std::vector<std::string> out;
    for (const Json& m : page["messages"]) out.push_back(m["id"].get<std::string>());
    return out;
  }
};

using Ids = std::vector<std::string>;

std::string read_text(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

TEST_F(MessagePagesTest, ReadsFromTheEndOldestFirstAndSaysWhetherOlderOnesRemain) {
  store_messages(5);
  Json newest = page(nullptr, 2);
  EXPECT_EQ(ids(newest), (Ids{"m3", "m4"}));
  EXPECT_EQ(newest["has_older"], true);
  // The records are whole, as local_get_messages gives them.
  EXPECT_EQ(newest["messages"][0], call("local_get_messages", {{"sessionId", "s"}})[3]);

  Json middle = page("m3", 2);
  EXPECT_EQ(ids(middle), (Ids{"m1", "m2"}));
  EXPECT_EQ(middle["has_older"], true);
  Json oldest = page("m1", 2);
  EXPECT_EQ(ids(oldest), (Ids{"m0"}));
  EXPECT_EQ(oldest["has_older"], false);
  // A cursor at the first message: nothing before it.
  EXPECT_EQ(page("m0", 2), (Json{{"messages", Json::array()}, {"has_older", false}}));
}

TEST_F(MessagePagesTest, APageOfExactlyTheLimitHasNoOlderOnesAndOneMoreHasOne) {
  struct Case {
    int stored;
    std::int64_t limit;
    Ids shown;
    bool has_older;
  };
  const std::vector<Case> cases = {
      {3, 3, {"m0", "m1", "m2"}, false},
      {4, 3, {"m1", "m2", "m3"}, true},
      {1, 1, {"m0"}, false},
      {2, 1, {"m1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, limit " + std::to_string(c.limit));
    call("local_delete_session", {{"id", "s"}});
    call("local_upsert_session", {{"session", session("s", 1)}});
    store_messages(c.stored);
    Json answer = page(nullptr, c.limit);
    EXPECT_EQ(ids(answer), c.shown);
    EXPECT_EQ(answer["has_older"], c.has_older);
  }
}

TEST_F(MessagePagesTest, PagesMeetWithoutGapOrRepeatWhenMessagesShareTheirTime) {
  // 23 messages over 5 distinct times, stored out of time order, with another
  // session's messages of the same times in between.
  const std::vector<std::int64_t> times = {30, 10, 30, 20, 10, 50, 40, 30, 20, 10, 50, 40,
                                           30, 30, 30, 20, 10, 50, 40, 40, 10, 20, 30};
  for (std::size_t i = 0; i < times.size(); ++i) {
    call("local_save_message", {{"message", message("x" + std::to_string(i), "s", times[i])}});
    call("local_save_message", {{"message", message("y" + std::to_string(i), "other", times[i])}});
  }
  Json whole = call("local_get_messages", {{"sessionId", "s"}});
  for (std::int64_t limit : {1, 4, 7, 22, 23, 24}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    Ids read;
    Json before = nullptr;
    for (int pages = 0; pages < 30; ++pages) {
      Json answer = page(before, limit);
      Ids chunk = ids(answer);
      ASSERT_LE(std::ssize(chunk), limit);
      read.insert(read.begin(), chunk.begin(), chunk.end());
      if (!answer["has_older"].get<bool>()) break;
      ASSERT_FALSE(chunk.empty());
      before = chunk.front();
    }
    Ids expected;
    for (const Json& m : whole) expected.push_back(m["id"].get<std::string>());
    EXPECT_EQ(read, expected);
  }
}

TEST_F(MessagePagesTest, AnEmptyOrUnknownSessionHasAnEmptyPage) {
  const Json empty = {{"messages", Json::array()}, {"has_older", false}};
  EXPECT_EQ(page(nullptr, 200), empty);
  EXPECT_EQ(page(nullptr, 200, "never-stored"), empty);
  // An absent cursor reads as the end too.
  store_messages(1);
  EXPECT_EQ(ids(call("local_get_messages_page", {{"sessionId", "s"}, {"limit", 5}})), (Ids{"m0"}));
}

TEST_F(MessagePagesTest, RefusesALimitOutsideOneToOneThousandAndACursorItCannotPlace) {
  store_messages(2);
  call("local_save_message", {{"message", message("elsewhere", "other", 100)}});
  EXPECT_EQ(ids(page(nullptr, 1000)), (Ids{"m0", "m1"}));
  EXPECT_EQ(ids(page(nullptr, 1)), (Ids{"m1"}));
  for (std::int64_t limit : {0, -1, 1001}) {
    EXPECT_EQ(call_error("local_get_messages_page",
                         {{"sessionId", "s"}, {"before", nullptr}, {"limit", limit}}),
              "Недопустимый размер страницы: " + std::to_string(limit));
  }
  // A message of another session, or one deleted meanwhile, is no place in this one.
  for (const char* before : {"elsewhere", "ghost"}) {
    EXPECT_EQ(call_error("local_get_messages_page",
                         {{"sessionId", "s"}, {"before", before}, {"limit", 10}}),
              std::string("Сообщение не найдено: ") + before);
  }
  EXPECT_NE(call_error("local_get_messages_page", {{"sessionId", "s"}, {"before", 3}}), "");
}

// The shared table of calls, which the interface's test core runs as well.
TEST_F(StoreTest, MessagePagesAnswerTheSharedTableOfCalls) {
  Json shared = Json::parse(read_text(ZV_SHARED_MESSAGE_PAGE_CALLS));
  now = shared["clock"].get<std::int64_t>();
  for (const Json& step : shared["setup"]) call(step[0].get<std::string>().c_str(), step[1]);
  for (const Json& entry : shared["calls"]) {
    std::string name = entry["call"][0];
    const Json& args = entry["call"][1];
    SCOPED_TRACE(entry.dump());
    if (entry.contains("error")) {
      EXPECT_EQ(call_error(name.c_str(), args), entry["error"].get<std::string>());
    } else {
      EXPECT_EQ(call(name.c_str(), args), entry["answer"]);
    }
  }
}

}  // namespace
}  // namespace zv::testing
