// The paged session list, the message search and its index, on real database
// files: through the store commands, and against a database made by the
// schema that had no index.
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/store/schema.h"
#include "core/store/search_query.h"
#include "core/store/search_ranking.h"
#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

// Saves sessions and messages through the store commands and compares the ids that come back with
// the expected lists. The query builder and the snippet cutter are tested on their own first;
// later tests go through the helpers of SearchTest, and ids_of and found_sessions reduce the
// answers to ids. A listed session carries its id directly, while a search result nests the
// session beside its message and snippet. The last tests open a database made by an older schema
// and replay a table of calls read from a JSON file.
std::vector<std::string> ids_of(const Json& sessions) {
  std::vector<std::string> ids;
  for (const Json& session : sessions) ids.push_back(session["id"].get<std::string>());
  return ids;
}

// Keeps the order and any repeats, so comparing with a list checks the ranking and also that a
// session with several matches appears once.
std::vector<std::string> found_sessions(const Json& results) {
  std::vector<std::string> ids;
  for (const Json& result : results) ids.push_back(result["session"]["id"].get<std::string>());
  return ids;
}

class SearchTest : public StoreTest {
 protected:
  Json find(const std::string& query, std::int64_t limit = 20) {
    return call("local_search_messages", {{"query", query}, {"limit", limit}});
  }
  // A null after asks for the first page. For the next one the caller hands back the next member
  // of the answer unchanged.
  Json page(Json after, std::int64_t limit, Json project_path = nullptr) {
    return call("local_list_sessions_page",
                {{"projectPath", project_path}, {"after", after}, {"limit", limit}});
  }
};

// Words are split at white space, put in double quotes and followed by a star for prefix matching.
// Inside quotes the full-text syntax treats OR or NEAR as ordinary text. A quote within a word is
// doubled, so a"b becomes "a""b"*, and a text with no words gives an empty query.
TEST(FtsQuery, QuotesEveryWordSoThatNoOperatorIsObeyed) {
  struct Case {
    const char* text;
    const char* query;
  };
  const Case cases[] = {
      {"fix  login", "\"fix\"* \"login\"*"},
      {"  ", ""},
      {"", ""},
      {"a\"b OR", "\"a\"\"b\"* \"OR\"*"},
      {"NEAR(x y) col:z -w", "\"NEAR(x\"* \"y)\"* \"col:z\"* \"-w\"*"},
      {"\tлогин\n", "\"логин\"*"},
  };
  for (const Case& c : cases) EXPECT_EQ(fts_query(c.text), c.query) << c.text;
}

TEST(FtsQuery, TakesAtMostSixteenWords) {
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "w" + std::to_string(i) + " ";
  // This is the seventeenth word. The query has to end with w15 and drop it without an error.
  std::string query = fts_query(sixteen + "w16");
  EXPECT_NE(query.find("\"w15\"*"), std::string::npos);
  EXPECT_EQ(query.find("w16"), std::string::npos);
}

TEST(SnippetCutter, ShowsSixteenWordsFromFourBeforeTheMatchWithEllipsesWhereTheTextGoesOn) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  // Declared before the cutter, so it is destroyed after it and the connection outlives whatever
  // the cutter does with it.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  auto cutter = SnippetCutter::open(db);
  ASSERT_TRUE(cutter.ok());
  auto words = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i > 0 ? " w" : "w") + std::to_string(i);
    return text;
  };
  struct Case {
    std::string text;
    int match;
    std::string shown;
  };
  // The match is a word position counted from zero, and the stretch starts four words before it,
  // but not before the text. For 17 words and match 5 it starts at w1 and its sixteen words reach
  // w16, the end, so only the front gets an ellipsis. With 18 words w17 is left over and both ends
  // get one.
  const Case cases[] = {
      {"a b c d e f g", 5, "…b c d e f g"},
      {"a b c d e f g", 0, "a b c d e f g"},
      {words(16), 0, words(16)},
      {words(17), 0, words(16) + "…"},
      {words(17), 5, "…w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16"},
      {words(18), 5, "…w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16…"},
      // Words as the index sees them: punctuation between words is kept,
      // around the stretch it is not.
      {"«Ещё раз»: миграция, снова!", 3, "Ещё раз»: миграция, снова"},
      // A match past the text (changed since) shows its start.
      {"a b", 9, "a b"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cutter->cut(c.text, c.match), c.shown) << c.text;
}

TEST_F(SearchTest, PagesWalkEverySessionOnceInListOrderAcrossTies) {
  // 23 sessions, several with the same update time, three pinned.
  for (int i = 0; i < 23; ++i) {
    // Dividing by 4 gives neighbours the same time: s0 to s3 share 1000, and s20 to s22 share
    // 1005. The remainder test pins s0, s8 and s16.
    call("local_upsert_session",
         {{"session", session("s" + std::to_string(i), 1000 + i / 4, i % 8 == 0)}});
  }
  std::vector<std::string> walked;
  Json after = nullptr;
  int pages = 0;
  for (;;) {
    // With five to a page the first one ends at s21, in the middle of the sessions that share
    // 1005. A position made of the time alone would skip s20 or repeat s22, so it has to include
    // the id.
    Json answer = page(after, 5);
    ++pages;
    for (const auto& id : ids_of(answer["sessions"])) walked.push_back(id);
    after = answer["next"];
    if (after.is_null()) break;
    // Ends the test if the position stops advancing, which would otherwise loop for ever.
    ASSERT_LT(pages, 10);
  }
  // Four full pages and one of three make 23. In the list below s9 comes before s11 and s10
  // because ids are compared as text.
  EXPECT_EQ(pages, 5);
  // Pinned first, then by update time; ties by id, descending.
  EXPECT_EQ(walked,
            (std::vector<std::string>{"s16", "s8",  "s0",  "s22", "s21", "s20", "s19", "s18",
                                      "s17", "s15", "s14", "s13", "s12", "s9",  "s11", "s10",
                                      "s7",  "s6",  "s5",  "s4",  "s3",  "s2",  "s1"}));
}

TEST_F(SearchTest, AFullLastPageEndsWithoutAnEmptyOne) {
  for (int i = 0; i < 4; ++i)
    call("local_upsert_session", {{"session", session("s" + std::to_string(i), i + 1)}});
  // The page is full, yet next must be null: a full page alone is no sign that more follows.
  Json first = page(nullptr, 4);
  EXPECT_EQ(first["sessions"].size(), 4u);
  EXPECT_TRUE(first["next"].is_null());
  Json short_page = page(nullptr, 3);
  // The position describes the last session shown, not the first one to come. The page holds s3,
  // s2 and s1, and s1 was stored with time 2.
  EXPECT_EQ(short_page["next"], (Json{{"pinned", false}, {"updated_at", 2}, {"id", "s1"}}));
}

TEST_F(SearchTest, MessagesAreFoundByAnyWordPrefixInAnyCaseAndBestSessionFirst) {
  call("local_upsert_session", {{"session", session("a", 1)}});
  call("local_upsert_session", {{"session", session("b", 1)}});
  call("local_upsert_session", {{"session", session("c", 1)}});
  call("local_save_message",
       {{"message", message("a1", "a", 1, "user", "Почини логин. Логин падает, логин пустой.")}});
  // Surrounds the single match in b1 with 200 other words. That makes it rank below a1, which has
  // three matches in a short text, and makes the message far longer than a snippet may be.
  std::string filler;
  for (int i = 0; i < 100; ++i) filler += "слово ";
  call("local_save_message",
       {{"message", message("b1", "b", 1, "user", filler + "логин " + filler)}});
  call("local_save_message", {{"message", message("b2", "b", 2, "assistant", "Готово")}});
  call("local_save_message", {{"message", message("c1", "c", 1, "user", "Ничего общего")}});

  // The query is upper case and one letter short of the word, so it relies on both case folding
  // and prefix matching.
  Json results = find("ЛОГИ");
  EXPECT_EQ(found_sessions(results), (std::vector<std::string>{"a", "b"}));
  // The result must name the message that matched, not the newer b2 of the same session.
  EXPECT_EQ(results[1]["message_id"], "b1");
  std::string snippet = results[1]["snippet"];
  EXPECT_NE(snippet.find("логин"), std::string::npos);
  // The size is in bytes, two for each Cyrillic letter. The whole message has over 2,000, so
  // staying below 400 shows that it was cut.
  EXPECT_LT(snippet.size(), 400u);
  EXPECT_EQ(results[0]["session"]["message_count"], 1);
  EXPECT_TRUE(find("отсутствует").empty());
}

TEST_F(SearchTest, TheLimitCutsTheSessionsNotTheirBestMessage) {
  // One session more than the largest limit allowed, so that a limit of 100 has something to cut.
  for (int i = 0; i < 101; ++i) {
    std::string id = "s" + std::to_string(i);
    call("local_upsert_session", {{"session", session(id, i + 1)}});
    call("local_save_message", {{"message", message(id + "m", id, 1, "user", "общее слово")}});
  }
  EXPECT_EQ(find("общее", 100).size(), 100u);
  // A limit outside 1 to 100 is refused with an error and not moved to the nearest allowed value.
  EXPECT_EQ(call_error("local_search_messages", {{"query", "общее"}, {"limit", 101}}),
            "Недопустимое число результатов: 101");
  EXPECT_EQ(find("общее", 1).size(), 1u);
  EXPECT_EQ(call_error("local_search_messages", {{"query", "общее"}, {"limit", 0}}),
            "Недопустимое число результатов: 0");
}

TEST_F(SearchTest, OnlyTheNewestTwoThousandMatchesAreCandidates) {
  call("local_upsert_session", {{"session", session("old", 1)}});
  call("local_upsert_session", {{"session", session("new", 2)}});
  // The oldest match is the densest one.
  call("local_save_message", {{"message", message("old1", "old", 1, "user", "ключ")}});
  // Each of these has the searched word once among five, so it ranks below the old message, which
  // consists of that word alone.
  auto add_new = [&](int i) {
    call("local_save_message",
         {{"message", message("n" + std::to_string(i), "new", i, "user", "ключ и ещё три слова")}});
  };
  // Together with the old message this makes exactly 2000 matches.
  for (int i = 0; i < 1999; ++i) add_new(i);
  // 2000 matches: the old one is still a candidate, and ranks first.
  EXPECT_EQ(found_sessions(find("ключ")), (std::vector<std::string>{"old", "new"}));
  // One more match pushes the old message out before ranking takes place, so its better score no
  // longer helps.
  add_new(1999);
  // 2001 matches: it is no longer searched.
  EXPECT_EQ(found_sessions(find("ключ")), (std::vector<std::string>{"new"}));
}

TEST_F(SearchTest, QueryTextIsSearchedForNeverObeyed) {
  call("local_upsert_session", {{"session", session("a", 1)}});
  call("local_save_message",
       {{"message", message("a1", "a", 1, "user", "a OR b; NEAR(c) \"quoted\" col:x")}});
  // Operators, lone quotes and brackets, a column filter and a piece of SQL. The loop asks only
  // that each gives an answer without an error; what is found is checked after it.
  const char* hostile[] = {"\"",       "OR",        "AND NOT",
                           "NEAR(",    "col:",      "*",
                           "a OR",     "(",         ")",
                           "-x",       "^",         "...",
                           "\"quoted", "content:a", "'; DROP TABLE local_messages; --"};
  for (const char* query : hostile) {
    // Calls the dispatcher directly so that a failure can be reported together with the query that
    // caused it.
    auto result = dispatcher->call("local_search_messages", Json{{"query", query}, {"limit", 5}});
    EXPECT_TRUE(result.ok()) << query << ": " << (result.ok() ? "" : result.error().message);
  }
  // OR is found as a word of the message, which contains it between a and b.
  EXPECT_EQ(found_sessions(find("OR")), (std::vector<std::string>{"a"}));
  EXPECT_EQ(found_sessions(find("NEAR(")), (std::vector<std::string>{"a"}));
  EXPECT_EQ(found_sessions(find("\"quoted")), (std::vector<std::string>{"a"}));
  // The message is still there after the query that holds a DROP TABLE statement.
  EXPECT_EQ(call("local_bootstrap")["stats"]["message_count"], 1);
}

TEST_F(SearchTest, TheIndexFollowsUpdatesAndDeletesOfMessages) {
  call("local_upsert_session", {{"session", session("a", 1)}});
  call("local_upsert_session", {{"session", session("b", 1)}});
  call("local_save_message", {{"message", message("a1", "a", 1, "assistant", "черновик ответа")}});
  // Saving under the same id replaces the text, so the word found only in the first version has to
  // leave the index.
  call("local_save_message", {{"message", message("a1", "a", 1, "assistant", "готовый ответ")}});
  EXPECT_TRUE(find("черновик").empty());
  EXPECT_EQ(found_sessions(find("готовый")), (std::vector<std::string>{"a"}));

  call("local_save_message", {{"message", message("b1", "b", 1, "user", "готовый план")}});
  // The message is removed here through its session and not by a command of its own, and the index
  // has to follow that too. Only b1 may remain.
  call("local_delete_session", {{"id", "a"}});
  EXPECT_EQ(found_sessions(find("готовый")), (std::vector<std::string>{"b"}));
  // The index agrees with its table.
  auto check = store->search_messages("x", 1);
  ASSERT_TRUE(check.ok());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // This insert adds no row: the full-text module takes it as a command. The rank of 1 asks it to
  // compare the index with the table it was built from, and a difference makes the statement fail.
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO local_messages_fts (local_messages_fts, rank) "
                         "VALUES ('integrity-check', 1)",
                         nullptr, nullptr, &error),
            SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string read_text(const char* path) {
  // Opens at the end so that the position gives the size, then goes back to the start and reads
  // everything in one call.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// A database written by the schema before the index existed.
void make_old_database(const std::filesystem::path& path) {
  // The caller has just removed this folder, and SQLite creates a missing file but not a missing
  // folder.
  std::filesystem::create_directories(path.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string script = read_text(ZV_OLD_SCHEMA);
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Only o1 contains the word searched for later. The times 5 to 7 are small fixed values, so a
  // change made while the index is built would show.
  const char* rows = R"sql(
    INSERT INTO local_sessions (id, title, created_at, updated_at) VALUES ('old', 'Старая', 5, 7);
    INSERT INTO local_messages (id, session_id, role, content, created_at)
      VALUES ('o1', 'old', 'user', 'Старое сообщение про миграцию', 6),
             ('o2', 'old', 'assistant', 'Ответ без совпадений', 7);
    INSERT INTO local_kv (key, value, updated_at) VALUES ('theme', 'paper', 1);
  )sql";
  ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(SearchTest, AnOldDatabaseGetsItsMessagesIndexedAndKeepsItsData) {
  // The store is let go before its folder is deleted, so that it does not keep using files that
  // are gone.
  store.reset();
  dispatcher.reset();
  std::filesystem::remove_all(db_path().parent_path());
  make_old_database(db_path());
  open_store();

  // Nothing has been saved since the store was opened, so this match can only come from indexing
  // the rows already in the table.
  EXPECT_EQ(found_sessions(find("миграц")), (std::vector<std::string>{"old"}));
  Json snapshot = call("local_bootstrap");
  EXPECT_EQ(snapshot["stats"]["message_count"], 2);
  EXPECT_EQ(snapshot["kv"]["theme"], "paper");
  EXPECT_EQ(snapshot["sessions"][0]["updated_at"], 7);
  Json messages = call("local_get_messages", {{"sessionId", "old"}});
  EXPECT_EQ(messages[0]["content"], "Старое сообщение про миграцию");

  // A second start finds the index in place and leaves it as it is.
  call("local_save_message", {{"message", message("n1", "old", 8, "user", "новое про миграцию")}});
  open_store();
  Json results = find("миграц");
  // Two messages of the session match by now, o1 and n1, but they still give one result.
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(found_sessions(find("новое")), (std::vector<std::string>{"old"}));
}

// The shared table of calls, which the interface's test core runs as well.
TEST_F(SearchTest, AnswersTheSharedTableOfCalls) {
  Json shared = Json::parse(read_text(ZV_SHARED_CALLS));
  // The clock has to be set before the setup calls, since they may fill in times that the table
  // expects.
  now = shared["clock"].get<std::int64_t>();
  for (const Json& step : shared["setup"]) call(step[0].get<std::string>().c_str(), step[1]);
  // The members present in an entry decide what is checked. An entry with an error ends there,
  // because a failed call has no answer to look at.
  for (const Json& entry : shared["calls"]) {
    std::string name = entry["call"][0];
    const Json& args = entry["call"][1];
    SCOPED_TRACE(entry.dump());
    if (entry.contains("error")) {
      EXPECT_EQ(call_error(name.c_str(), args), entry["error"].get<std::string>());
      continue;
    }
    Json answer = call(name.c_str(), args);
    if (entry.contains("sessions")) {
      std::vector<std::string> expected = entry["sessions"];
      EXPECT_EQ(ids_of(answer["sessions"]), expected);
      EXPECT_EQ(answer["next"], entry["next"]);
    }
    if (entry.contains("found")) {
      std::vector<std::string> expected = entry["found"];
      EXPECT_EQ(found_sessions(answer), expected);
    }
    // Comparing as sets leaves the ranking open for entries that do not fix it.
    if (entry.contains("found_any_order")) {
      std::vector<std::string> expected = entry["found_any_order"];
      auto found = found_sessions(answer);
      EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
                std::set<std::string>(expected.begin(), expected.end()));
    }
    // Without snippet_has the default is an empty array and the loop does nothing. Only the first
    // result's snippet is looked at.
    for (const Json& part : entry.value("snippet_has", Json::array())) {
      EXPECT_NE(answer[0]["snippet"].get<std::string>().find(part.get<std::string>()),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zv::testing
