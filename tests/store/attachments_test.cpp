// The files attached to sessions, on real database files: kept in order with
// their time, limited, removed with their session, and added to databases
// written before attachments existed without changing their data.
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/store/schema.h"
#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

// Every test starts with session "s1" stored, because attachments are accepted only for a stored
// session.
class AttachmentsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    call("local_upsert_session", {{"session", session("s1", 10)}});
  }
  // Replaces the session's whole list; whatever is not in paths is dropped.
  Json set(const std::string& session_id, Json paths) {
    return call("local_set_session_attachments", {{"sessionId", session_id}, {"paths", paths}});
  }
  std::string set_error(const std::string& session_id, Json paths) {
    return call_error("local_set_session_attachments",
                      {{"sessionId", session_id}, {"paths", paths}});
  }
  // Keeps the order of the answer, so comparisons check the order as well as the names.
  std::vector<std::string> listed(const std::string& session_id) {
    std::vector<std::string> paths;
    for (const Json& row : call("local_list_session_attachments", {{"sessionId", session_id}}))
      paths.push_back(row["path"].get<std::string>());
    return paths;
  }
};

TEST_F(AttachmentsTest, KeepsTheOrderOfAttachingAndEachFileOnceWithItsFirstTime) {
  // The store takes its time from now, so it is set before each call whose added_at is checked.
  now = 1000;
  set("s1", {"src/b.ts", "README.md", "src/b.ts"});
  Json rows = call("local_list_session_attachments", {{"sessionId", "s1"}});
  // Three paths give two rows: the repeated src/b.ts keeps its first place and leaves no gap in
  // the positions.
  EXPECT_EQ(rows, (Json::array({{{"path", "src/b.ts"}, {"position", 0}, {"added_at", 1000}},
                                {{"path", "README.md"}, {"position", 1}, {"added_at", 1000}}})));

  // A later list keeps the time of the files that stay and drops the others.
  now = 2000;
  set("s1", {"README.md", "docs/новое.md"});
  rows = call("local_list_session_attachments", {{"sessionId", "s1"}});
  // README.md moves from position 1 to 0 but keeps 1000; only the new file gets 2000.
  EXPECT_EQ(rows,
            (Json::array({{{"path", "README.md"}, {"position", 0}, {"added_at", 1000}},
                          {{"path", "docs/новое.md"}, {"position", 1}, {"added_at", 2000}}})));
  set("s1", Json::array());
  EXPECT_TRUE(listed("s1").empty());
  // Listing a session that does not exist gives an empty list, not an error.
  EXPECT_TRUE(listed("never-stored").empty());
}

TEST_F(AttachmentsTest, AtMostOneHundredFilesAndOnlyPathsInsideTheProject) {
  Json hundred = Json::array();
  for (int i = 0; i < 100; ++i) hundred.push_back("f" + std::to_string(i) + ".txt");
  set("s1", hundred);
  EXPECT_EQ(listed("s1").size(), 100u);

  Json too_many = hundred;
  too_many.push_back("f100.txt");
  EXPECT_EQ(set_error("s1", too_many), "Слишком много вложений: 101 (не больше 100)");
  // A repeat does not count against the limit.
  Json with_repeat = hundred;
  // 101 entries but 100 different ones, so repeats must be dropped before the count is checked.
  with_repeat.push_back("f0.txt");
  set("s1", with_repeat);

  // One path for each rule: empty, absolute, ".." at the start and in the middle, ".", an empty
  // part, a slash at the end, a backslash.
  const char* refused[] = {"",       "/etc/passwd", "../outside.txt", "src/../../x",
                           "./a.ts", "src//a.ts",   "src/",           "a\\b.ts"};
  for (const char* path : refused) {
    // The valid "ok.ts" beside it shows that one bad path refuses the whole list, and that the
    // message names the bad one.
    EXPECT_EQ(set_error("s1", {"ok.ts", path}), std::string("Недопустимый путь вложения: ") + path)
        << path;
  }
  // A refused list changes nothing.
  EXPECT_EQ(listed("s1").size(), 100u);
  // Wrong types fail while the arguments are read, so only part of that message is compared.
  EXPECT_NE(set_error("s1", {"a", 5}).find("expected an array of strings"), std::string::npos);
  EXPECT_NE(set_error("s1", "a").find("expected an array"), std::string::npos);
}

TEST_F(AttachmentsTest, BelongToAStoredSessionAndGoWithIt) {
  // The session check is the database's own foreign key. SQLite by default does not enforce these
  // unless the connection turns them on, so this also shows that the store does.
  EXPECT_EQ(set_error("ghost", {"a.ts"}),
            "Ошибка сохранения вложений: FOREIGN KEY constraint failed");
  EXPECT_TRUE(listed("ghost").empty());

  call("local_upsert_session", {{"session", session("s2", 11)}});
  set("s1", {"a.ts"});
  set("s2", {"b.ts"});
  call("local_delete_session", {{"id", "s1"}});
  EXPECT_TRUE(listed("s1").empty());
  EXPECT_EQ(listed("s2"), (std::vector<std::string>{"b.ts"}));

  // The list outlives a restart.
  open_store();
  EXPECT_EQ(listed("s2"), (std::vector<std::string>{"b.ts"}));
}

std::string read_text(const char* path) {
  // Opened at its end so that tellg gives the size, then read from the start in one go. Binary
  // mode keeps the bytes as they are. The file must exist.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// The definitions of every table and index, to tell whether a start changed them.
std::vector<std::string> schema_of(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return rows;
  sqlite3_stmt* stmt = nullptr;
  // The attachments table and its indexes are left out, so lists from before and after it was
  // added can be equal. COALESCE is needed because SQLite stores no sql for the indexes it makes
  // itself, and a NULL would swallow the name too. The order is fixed so the lists compare row by
  // row.
  sqlite3_prepare_v2(db,
                     "SELECT name || ': ' || COALESCE(sql, '') FROM sqlite_master "
                     "WHERE tbl_name <> 'local_session_attachments' ORDER BY name",
                     -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

TEST_F(AttachmentsTest, ADatabaseFromBeforeAttachmentsOpensWithItsDataAndGainsThem) {
  // Store and dispatcher go first, so the database is no longer in use when its folder is deleted.
  store.reset();
  dispatcher.reset();
  std::filesystem::remove_all(db_path().parent_path());
  std::filesystem::create_directories(db_path().parent_path());
  // The schema as it stood before attachments: the tables and the message index.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
    std::string script = read_text(ZV_OLD_SCHEMA);
    ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kSearchSchemaScript, nullptr, nullptr, nullptr), SQLITE_OK);
    // The times 5, 6 and 7 differ from each other, so a start that rewrote updated_at would show
    // below.
    const char* rows = R"sql(
      INSERT INTO local_sessions (id, title, created_at, updated_at) VALUES ('old', 'Старая', 5, 7);
      INSERT INTO local_messages (id, session_id, role, content, created_at)
        VALUES ('o1', 'old', 'user', 'Старое сообщение', 6);
      INSERT INTO local_kv (key, value, updated_at) VALUES ('theme', 'paper', 1);
    )sql";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the store opens the same file, so its start sees a finished database.
    sqlite3_close(db);
  }
  const std::vector<std::string> before = schema_of(db_path());
  // An open failure also gives an empty list, and two empty lists would compare equal below.
  ASSERT_FALSE(before.empty());
  open_store();

  // Equal lists mean the start added the attachments table and left every other definition as it
  // was.
  EXPECT_EQ(schema_of(db_path()), before);
  Json snapshot = call("local_bootstrap");
  EXPECT_EQ(snapshot["stats"]["message_count"], 1);
  EXPECT_EQ(snapshot["kv"]["theme"], "paper");
  EXPECT_EQ(snapshot["sessions"][0]["id"], "old");
  EXPECT_EQ(snapshot["sessions"][0]["updated_at"], 7);
  // The old session can be listed at once, which needs the new table to exist after this first
  // start.
  EXPECT_TRUE(listed("old").empty());

  set("old", {"main.cpp"});
  // A second start finds the table in place and keeps what it holds.
  open_store();
  EXPECT_EQ(listed("old"), (std::vector<std::string>{"main.cpp"}));
  EXPECT_EQ(schema_of(db_path()), before);
}

// The shared table of calls, which the interface's test core runs as well.
TEST_F(StoreTest, AttachmentsAnswerTheSharedTableOfCalls) {
  Json shared = Json::parse(read_text(ZV_SHARED_ATTACHMENT_CALLS));
  // Set before the setup steps, since what they store may carry this time.
  now = shared["clock"].get<std::int64_t>();
  for (const Json& step : shared["setup"]) call(step[0].get<std::string>().c_str(), step[1]);
  // The calls run in order on one store, so an entry may depend on those before it; moving one can
  // change later answers.
  for (const Json& entry : shared["calls"]) {
    std::string name = entry["call"][0];
    const Json& args = entry["call"][1];
    SCOPED_TRACE(entry.dump());
    // An entry holds either the exact error text or the whole answer, and is compared with that
    // one.
    if (entry.contains("error")) {
      EXPECT_EQ(call_error(name.c_str(), args), entry["error"].get<std::string>());
    } else {
      EXPECT_EQ(call(name.c_str(), args), entry["answer"]);
    }
  }
}

}  // namespace
}  // namespace zv::testing
