// Projects, sessions and messages through the store commands.
#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

// Sends records to the store as JSON command arguments and compares the answers with what a later
// local_bootstrap or list command reads back. The fixture's now serves as the clock, and a record
// sent with time 0 is expected to carry that value. The tests cover the merging of repeated
// upserts, the order and caps of lists, totals that ignore those caps, what a removal takes along,
// and the exact texts of errors.
TEST_F(StoreTest, ProjectUpsertMergesAndReturnsTheRecordAsSent) {
  call("local_upsert_project", {{"project", project("/p", 10, "Rust", 42, "notes")}});
  // Time 0, empty texts and a zero count stand for values not given. The merge keeps Rust, 42 and
  // notes from the first call, while the name and branch set below replace the old ones.
  Json sent = project("/p", 0, "", 0, "");
  sent["name"] = "Renamed";
  sent["git_branch"] = "dev";
  Json returned = call("local_upsert_project", {{"project", sent}});
  // As sent, with the time filled in; not the merged row.
  Json expected = sent;
  expected["last_opened_at"] = now;
  EXPECT_EQ(returned, expected);
  // Position 1 is directly after the opening brace, so path has to be the first member of the
  // returned text.
  EXPECT_EQ(returned.dump().find("\"path\""), 1u);

  Json stored = call("local_bootstrap")["projects"][0];
  EXPECT_EQ(stored["name"], "Renamed");
  EXPECT_EQ(stored["git_branch"], "dev");
  EXPECT_EQ(stored["last_opened_at"], now);
  EXPECT_EQ(stored["stack"], "Rust");
  EXPECT_EQ(stored["file_count"], 42);
  EXPECT_EQ(stored["memory_notes"], "notes");

  // Given values replace the stored ones, so here each field changes, including the time, which is
  // now taken from the record instead of the clock.
  call("local_upsert_project", {{"project", project("/p", 20, "Go", 7, "new")}});
  stored = call("local_bootstrap")["projects"][0];
  EXPECT_EQ(stored["stack"], "Go");
  EXPECT_EQ(stored["file_count"], 7);
  EXPECT_EQ(stored["memory_notes"], "new");
  EXPECT_EQ(stored["last_opened_at"], 20);
}

TEST_F(StoreTest, SixtyProjectsGiveTheFiftyMostRecentAndACountOfSixty) {
  for (int i = 1; i <= 60; ++i) {
    call("local_upsert_project", {{"project", project("/p" + std::to_string(i), i)}});
  }
  Json snapshot = call("local_bootstrap");
  ASSERT_EQ(snapshot["projects"].size(), 50u);
  EXPECT_EQ(snapshot["projects"][0]["last_opened_at"], 60);
  // The list runs from 60 downwards, so its fiftieth entry has time 60 - 49 = 11 and the projects
  // with times 1 to 10 are cut off.
  EXPECT_EQ(snapshot["projects"][49]["last_opened_at"], 11);
  EXPECT_EQ(snapshot["stats"]["project_count"], 60);
}

TEST_F(StoreTest, RemovingAProjectKeepsItsSessions) {
  call("local_upsert_project", {{"project", project("/p", 1)}});
  call("local_upsert_session", {{"session", session("s", 1, false, "/p")}});
  call("local_remove_project", {{"path", "/p"}});
  // Removing a path that was not stored has to succeed as well, and must leave the session alone.
  call("local_remove_project", {{"path", "/never-there"}});
  Json snapshot = call("local_bootstrap");
  EXPECT_TRUE(snapshot["projects"].empty());
  // The session still names /p although that project is gone: the path in a session is no
  // reference that cascades.
  EXPECT_EQ(snapshot["sessions"].size(), 1u);
}

TEST_F(StoreTest, SessionUpsertFillsTimesKeepsCreatedAtAndListsPinnedFirst) {
  Json first = session("a", 0);
  call("local_upsert_session", {{"session", first}});
  // A null projectPath is accepted here, and leaving the argument out further down works too.
  Json listed = call("local_list_sessions", {{"projectPath", nullptr}})[0];
  EXPECT_EQ(listed["created_at"], now);
  EXPECT_EQ(listed["updated_at"], now);
  EXPECT_EQ(listed["project_path"], nullptr);
  EXPECT_EQ(listed["message_count"], 0);

  Json changed = session("a", 5);
  changed["title"] = "Renamed";
  // A later upsert may send another creation time, but it is dropped: the check below still
  // expects the time of the first insert.
  changed["created_at"] = 3;
  changed["project_path"] = "/p";
  changed["project_name"] = "p";
  // An upsert without message_count has to be accepted too.
  changed.erase("message_count");
  call("local_upsert_session", {{"session", changed}});
  listed = call("local_list_sessions", {{"projectPath", "/p"}})[0];
  EXPECT_EQ(listed["title"], "Renamed");
  EXPECT_EQ(listed["created_at"], now);  // Kept from the first insert.
  EXPECT_EQ(listed["updated_at"], 5);
  EXPECT_EQ(listed["project_name"], "p");

  call("local_upsert_session", {{"session", session("old-pinned", 1, true)}});
  call("local_upsert_session", {{"session", session("new", 100)}});
  call("local_upsert_session", {{"session", session("other-project", 50, false, "/q")}});
  std::vector<std::string> order;
  for (const Json& s : call("local_list_sessions")) order.push_back(s["id"]);
  // The pinned session leads in spite of its time 1. The others follow by update time, newest
  // first: 100, 50, then 5 for a, whose time was lowered by the second upsert.
  EXPECT_EQ(order, (std::vector<std::string>{"old-pinned", "new", "other-project", "a"}));
  EXPECT_EQ(call("local_bootstrap")["sessions"][0]["id"], "old-pinned");
  EXPECT_EQ(call("local_list_sessions", {{"projectPath", "/q"}}).size(), 1u);
  EXPECT_EQ(call("local_list_sessions", {{"projectPath", "/Q"}}).size(), 0u);  // Exact match.
}

// With 130 sessions both lists stop at 100, while the total in the stats still counts the ones
// left out.
TEST_F(StoreTest, SessionListsStopAtOneHundred) {
  for (int i = 0; i < 130; ++i) {
    call("local_upsert_session", {{"session", session("s" + std::to_string(i), i + 1)}});
  }
  EXPECT_EQ(call("local_list_sessions").size(), 100u);
  Json snapshot = call("local_bootstrap");
  EXPECT_EQ(snapshot["sessions"].size(), 100u);
  EXPECT_EQ(snapshot["stats"]["session_count"], 130);
}

TEST_F(StoreTest, PinToggleFlipsAndAnUnknownSessionGivesTrueAndChangesNothing) {
  call("local_upsert_session", {{"session", session("s", 1)}});
  // The answer is the state after the toggle, so a session that starts unpinned gives true first
  // and false next.
  EXPECT_EQ(call("local_toggle_pin_session", {{"id", "s"}}), true);
  EXPECT_EQ(call("local_list_sessions")[0]["pinned"], true);
  EXPECT_EQ(call("local_toggle_pin_session", {{"id", "s"}}), false);
  EXPECT_EQ(call("local_toggle_pin_session", {{"id", "ghost"}}), true);
  // Still one session: toggling ghost did not create a row.
  EXPECT_EQ(call("local_bootstrap")["stats"]["session_count"], 1);
}

TEST_F(StoreTest, MessagesSaveMergeOrderAndTouchTheirSession) {
  call("local_upsert_session", {{"session", session("s", 1)}});
  // Moving the clock to 2000 makes the session's new update time distinct from the 1 it was stored
  // with.
  now = 2000;
  call("local_save_message", {{"message", message("m2", "s", 20, "assistant", "second")}});
  call("local_save_message", {{"message", message("m1", "s", 10)}});
  // The filled-in time is 2000, so m0 sorts last although it was sent with 0: the order is m1 at
  // 10, m2 at 20, m0 at 2000.
  call("local_save_message", {{"message", message("m0", "s", 0)}});  // Time filled in.
  EXPECT_EQ(call("local_list_sessions")[0]["updated_at"], 2000);
  EXPECT_EQ(call("local_list_sessions")[0]["message_count"], 3);

  // The same id updates the stored message. Role and time are sent with new values to show that
  // they are ignored; if 999 were taken, m1 would move behind m2.
  Json again = message("m1", "s", 999, "assistant", "edited");
  again["model_id"] = "gpt";
  again["error"] = "oops";
  call("local_save_message", {{"message", again}});

  Json messages = call("local_get_messages", {{"sessionId", "s"}});
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0]["id"], "m1");
  EXPECT_EQ(messages[0]["role"], "user");    // Kept.
  EXPECT_EQ(messages[0]["created_at"], 10);  // Kept.
  EXPECT_EQ(messages[0]["content"], "edited");
  EXPECT_EQ(messages[0]["model_id"], "gpt");
  EXPECT_EQ(messages[0]["error"], "oops");
  EXPECT_EQ(messages[0]["route_meta_json"], nullptr);
  EXPECT_EQ(messages[1]["id"], "m2");
  EXPECT_EQ(messages[2]["created_at"], 2000);
  // These seven characters are the opening brace, the quoted name id, the colon and the quote that
  // opens its value, so id has to come first.
  EXPECT_EQ(messages[0].dump().substr(0, 7), "{\"id\":\"");
}

TEST_F(StoreTest, AMessageOfAnUnknownSessionFailsWithTheForeignKeyError) {
  EXPECT_EQ(call_error("local_save_message", {{"message", message("m", "ghost", 1)}}),
            "Ошибка сохранения сообщения: FOREIGN KEY constraint failed");
  // The failed save leaves no row behind, and the missing session is not created on the way.
  EXPECT_EQ(call("local_bootstrap")["stats"]["message_count"], 0);
}

TEST_F(StoreTest, DeletingASessionTakesItsMessagesAndAnUnknownIdSucceeds) {
  call("local_upsert_session", {{"session", session("s", 1)}});
  call("local_save_message", {{"message", message("m", "s", 1)}});
  call("local_delete_session", {{"id", "s"}});
  call("local_delete_session", {{"id", "ghost"}});
  // Asking for the messages of a deleted session gives an empty list, not an error. The total
  // below shows that the rows themselves are gone and not merely unreachable.
  EXPECT_TRUE(call("local_get_messages", {{"sessionId", "s"}}).empty());
  EXPECT_EQ(call("local_bootstrap")["stats"]["message_count"], 0);
}

TEST_F(StoreTest, IllFormedArgumentsFailWithAClearTextAndTouchNothing) {
  // Each of these records is wrong in one field only, so the error text has one possible field to
  // name.
  Json no_stack = project("/p", 1);
  no_stack.erase("stack");
  Json float_count = project("/p", 1);
  float_count["file_count"] = 1.5;
  Json pinned_as_number = session("s", 1);
  pinned_as_number["pinned"] = 1;
  Json bad_model = message("m", "s", 1);
  bad_model["model_id"] = 3;

  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // An absent argument reads as a missing required key, whereas a gap inside a record reads as a
  // missing field. Type errors inside a record name the field as well; those of a plain argument
  // name only the argument.
  const Case cases[] = {
      {"local_delete_session", Json::object(),
       "invalid args `id` for command `local_delete_session`: missing required key id"},
      {"local_upsert_project",
       {{"project", no_stack}},
       "invalid args `project` for command `local_upsert_project`: missing field `stack`"},
      {"local_upsert_project",
       {{"project", float_count}},
       "invalid args `project` for command `local_upsert_project`: field `file_count`: expected a "
       "64-bit integer, found a floating-point number"},
      {"local_upsert_project",
       {{"project", "text"}},
       "invalid args `project` for command `local_upsert_project`: expected an object, found a "
       "string"},
      {"local_upsert_session",
       {{"session", pinned_as_number}},
       "invalid args `session` for command `local_upsert_session`: field `pinned`: expected a "
       "boolean, found an integer"},
      {"local_save_message",
       {{"message", bad_model}},
       "invalid args `message` for command `local_save_message`: field `model_id`: expected a "
       "string or null, found an integer"},
      {"local_set_kv",
       {{"key", "theme"}},
       "invalid args `value` for command `local_set_kv`: missing required key value"},
      {"local_list_sessions",
       {{"projectPath", 1}},
       "invalid args `projectPath` for command `local_list_sessions`: expected a string or null, "
       "found an integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(call_error(c.command, c.args), c.error) << c.command;

  // The rejected calls must not have written part of a record, so the counts stay at zero and kv
  // stays empty.
  Json snapshot = call("local_bootstrap");
  EXPECT_EQ(snapshot["stats"]["project_count"], 0);
  EXPECT_EQ(snapshot["stats"]["session_count"], 0);
  EXPECT_TRUE(snapshot["kv"].empty());
}

TEST_F(StoreTest, SnapshotShapeAndASecondStartKeepsTheData) {
  call("local_upsert_project", {{"project", project("/p", 1)}});
  call("local_set_kv", {{"key", "theme"}, {"value", "Dark"}});
  open_store();  // Runs the schema script again on the same file.
  Json snapshot = call("local_bootstrap");
  std::vector<std::string> members;
  // The expected order is not alphabetical, so it holds only with a Json type that keeps members
  // in the order they were added.
  for (const auto& [key, _] : snapshot.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"db_path", "stats", "projects", "sessions", "kv"}));
  EXPECT_EQ(snapshot["db_path"], db_path().string());
  EXPECT_EQ(snapshot["stats"].dump().substr(0, 16), "{\"project_count\"");
  // The reported size is that of the main database file; a write-ahead log beside it is not
  // counted.
  EXPECT_EQ(snapshot["stats"]["db_size_bytes"], std::filesystem::file_size(db_path()));
  EXPECT_EQ(snapshot["projects"].size(), 1u);
  EXPECT_EQ(snapshot["kv"]["theme"], "Dark");
}

}  // namespace
}  // namespace zv::testing
