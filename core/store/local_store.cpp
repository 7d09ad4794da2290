/*
 * Keeps projects, chat sessions, messages, key-value settings and session attachments in one
 * SQLite database and answers reads mostly as JSON. open() prepares the connection in a fixed
 * order (folder, tables, search index, attachment table, search functions, snippet cutter), and
 * only then does a store exist. From there an operation checks its arguments, enters locked(),
 * runs cached statements, and turns rows into records and records into JSON. The lock guards the
 * connection, the snippet cutter and the flag that shuts the store after an exception. Secret
 * settings pass through the protector on their way in and out, and bootstrap() also rewrites those
 * still stored as plain text.
 */
#include "core/store/local_store.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "core/app/utf8.h"
#include "core/store/protected_values.h"
#include "core/store/schema.h"
#include "core/store/search_query.h"
#include "core/store/search_ranking.h"

namespace zv {
namespace {

// How long SQLite keeps retrying when another connection holds a conflicting lock, before a
// statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kProjectLimit = 50;

// An empty stack, a file_count of 0 and empty memory_notes mean "not known" and keep what the row
// has; name, git_branch and last_opened_at are overwritten even by empty values. With 120 files
// stored, saving file_count 0 and git_branch '' leaves 120 and clears the branch.
constexpr const char* kUpsertProject = R"sql(
INSERT INTO local_projects (path, name, stack, git_branch, file_count, memory_notes, last_opened_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)
ON CONFLICT(path) DO UPDATE SET
  name = excluded.name,
  stack = CASE WHEN excluded.stack <> '' THEN excluded.stack ELSE local_projects.stack END,
  git_branch = excluded.git_branch,
  file_count = CASE WHEN excluded.file_count > 0 THEN excluded.file_count
                    ELSE local_projects.file_count END,
  memory_notes = CASE WHEN excluded.memory_notes <> '' THEN excluded.memory_notes
                      ELSE local_projects.memory_notes END,
  last_opened_at = excluded.last_opened_at)sql";

constexpr const char* kSelectProjects = R"sql(
SELECT path, name, stack, git_branch, file_count, memory_notes, last_opened_at
FROM local_projects ORDER BY last_opened_at DESC LIMIT ?1)sql";

// read_session() reads these columns by position, so a change of order or number here must be made
// there too. It is a macro because the queries below are built by joining string literals at
// compile time, and each of them relies on the alias s.
#define ZV_SESSION_COLUMNS                                                                 \
  "SELECT s.id, s.title, s.project_path, s.project_name, s.model_id, s.reasoning_effort, " \
  "s.freedom, s.pinned, s.plan_json, s.created_at, s.updated_at, "                         \
  "(SELECT COUNT(*) FROM local_messages m WHERE m.session_id = s.id) AS message_count "    \
  "FROM local_sessions s "
constexpr const char* kSelectAllSessions =
    ZV_SESSION_COLUMNS "ORDER BY s.pinned DESC, s.updated_at DESC LIMIT 100";
constexpr const char* kSelectProjectSessions = ZV_SESSION_COLUMNS
    "WHERE s.project_path = ?1 ORDER BY s.pinned DESC, s.updated_at DESC LIMIT 100";
// Keyset paging: the rows after the cursor in the list's order.
constexpr const char* kSelectSessionPage = ZV_SESSION_COLUMNS
    "WHERE (?1 IS NULL OR s.project_path = ?1) AND (?2 IS NULL OR s.pinned < ?2 OR "
    "(s.pinned = ?2 AND (s.updated_at < ?3 OR (s.updated_at = ?3 AND s.id < ?4)))) "
    "ORDER BY s.pinned DESC, s.updated_at DESC, s.id DESC LIMIT ?5";
constexpr const char* kSelectSessionById = ZV_SESSION_COLUMNS "WHERE s.id = ?1";
#undef ZV_SESSION_COLUMNS

// The candidates of a search: the newest matching messages, at most
// kSearchCandidates of them, each with its match density (see search_ranking.h)
// and where its first match stands. Reading matches in the index's row order
// stops after the candidates, so a word found in every message costs no more
// than a rare one; ranking every match first made common words slow.
constexpr std::int64_t kSearchCandidates = 2000;
// The match functions work only inside a full-text query on their own table, so they run in the
// CTE, and MATERIALIZED has it evaluated once before the join. The outer ORDER BY repeats the
// order because a join promises none, and search_messages() depends on newest first.
constexpr const char* kSearchCandidatesQuery = R"sql(
WITH hits AS MATERIALIZED (
  SELECT rowid AS rid, zv_match_density(local_messages_fts) AS density,
         zv_first_match(local_messages_fts) AS first
  FROM local_messages_fts WHERE local_messages_fts MATCH ?1 ORDER BY rowid DESC LIMIT ?2
)
SELECT m.session_id, m.id, h.rid, h.density, h.first
FROM hits h JOIN local_messages m ON m.rowid = h.rid ORDER BY h.rid DESC)sql";
constexpr const char* kSelectMessageContent = "SELECT content FROM local_messages WHERE rowid = ?1";

// A conflict leaves created_at alone, so saving a session again cannot change when it began.
constexpr const char* kUpsertSession = R"sql(
INSERT INTO local_sessions (id, title, project_path, project_name, model_id, reasoning_effort,
                            freedom, pinned, plan_json, created_at, updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)
ON CONFLICT(id) DO UPDATE SET
  title = excluded.title,
  project_path = excluded.project_path,
  project_name = excluded.project_name,
  model_id = excluded.model_id,
  reasoning_effort = excluded.reasoning_effort,
  freedom = excluded.freedom,
  pinned = excluded.pinned,
  plan_json = excluded.plan_json,
  updated_at = excluded.updated_at)sql";

// Saving an existing id replaces the content and its metadata but keeps session_id, role,
// created_at and the rowid. The message therefore holds its place in the conversation, which is
// sorted by created_at and rowid; a replacing insert would give it a new rowid and could move it.
constexpr const char* kSaveMessage = R"sql(
INSERT INTO local_messages (id, session_id, role, content, model_id, reasoning_effort,
                            route_meta_json, error, created_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)
ON CONFLICT(id) DO UPDATE SET
  content = excluded.content,
  model_id = excluded.model_id,
  reasoning_effort = excluded.reasoning_effort,
  route_meta_json = excluded.route_meta_json,
  error = excluded.error)sql";

constexpr const char* kTouchSession = "UPDATE local_sessions SET updated_at = ?1 WHERE id = ?2";

constexpr const char* kSelectMessages = R"sql(
SELECT id, session_id, role, content, model_id, reasoning_effort, route_meta_json, error,
       created_at
FROM local_messages WHERE session_id = ?1 ORDER BY created_at ASC, rowid ASC)sql";

// A conversation read from its end. Messages are in the order of their time,
// then of their storing (rowid), the order kSelectMessages reads them in.
constexpr const char* kSelectNewestMessages = R"sql(
SELECT id, session_id, role, content, model_id, reasoning_effort, route_meta_json, error,
       created_at
FROM local_messages WHERE session_id = ?1
ORDER BY created_at DESC, rowid DESC LIMIT ?2)sql";

// Selects the rows whose pair (created_at, rowid) is below (?2, ?3). For the place (1000, 7), row
// (1000, 5) and row (999, 12) are older, while (1000, 9) is not. The first comparison follows from
// the second, but gives SQLite a plain range on created_at.
constexpr const char* kSelectMessagesBefore = R"sql(
SELECT id, session_id, role, content, model_id, reasoning_effort, route_meta_json, error,
       created_at
FROM local_messages
WHERE session_id = ?1 AND created_at <= ?2 AND (created_at < ?2 OR rowid < ?3)
ORDER BY created_at DESC, rowid DESC LIMIT ?4)sql";

// Turns a message id into its sort position. The session is part of the condition, so an id from
// another conversation finds nothing.
constexpr const char* kSelectMessagePlace =
    "SELECT created_at, rowid FROM local_messages WHERE id = ?1 AND session_id = ?2";

constexpr const char* kSetKv = R"sql(
INSERT INTO local_kv (key, value, updated_at) VALUES (?1, ?2, ?3)
ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at)sql";

// Expects a row of the ZV_SESSION_COLUMNS queries, with the statement standing on it. The project
// columns may be NULL and stay absent in the record instead of becoming empty text.
LocalSessionRecord read_session(const sqlite::Statement& row) {
  LocalSessionRecord s;
  s.id = row.column_text(0);
  s.title = row.column_text(1);
  s.project_path = row.column_optional_text(2);
  s.project_name = row.column_optional_text(3);
  s.model_id = row.column_text(4);
  s.reasoning_effort = row.column_text(5);
  s.freedom = row.column_text(6);
  s.pinned = row.column_int(7) != 0;
  s.plan_json = row.column_text(8);
  s.created_at = row.column_int(9);
  s.updated_at = row.column_int(10);
  s.message_count = row.column_int(11);
  return s;
}

// A message row in the column order of kSelectMessages.
LocalMessageRecord read_message(const sqlite::Statement& row) {
  LocalMessageRecord m;
  m.id = row.column_text(0);
  m.session_id = row.column_text(1);
  m.role = row.column_text(2);
  m.content = row.column_text(3);
  m.model_id = row.column_optional_text(4);
  m.reasoning_effort = row.column_optional_text(5);
  m.route_meta_json = row.column_optional_text(6);
  m.error = row.column_optional_text(7);
  m.created_at = row.column_int(8);
  return m;
}

// Puts the failed step in front of the SQLite text. The result can be returned from functions
// giving a Status as well as from those giving a Result.
Error prefixed(const char* prefix, const Error& error) {
  return make_error(std::string(prefix) + error.message);
}

}  // namespace

std::int64_t system_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The snippet cutter was opened on the handle of the very database moved in here, so moving a
// Database has to keep the same underlying connection.
LocalStore::LocalStore(std::filesystem::path path, sqlite::Database db, SnippetCutter snippets,
                       std::shared_ptr<SecretProtector> protector, Clock clock)
    : path_(std::move(path)),
      db_(std::move(db)),
      snippets_(std::move(snippets)),
      protector_(std::move(protector)),
      clock_(std::move(clock)) {}

// Any failing step returns at once, and the connection opened so far goes away with the local
// variable. The schema scripts run at each opening, so they may hold only statements that can be
// repeated on an existing database.
Result<std::unique_ptr<LocalStore>> LocalStore::open(const std::filesystem::path& path,
                                                     std::shared_ptr<SecretProtector> protector,
                                                     Clock clock) {
  // A bare file name has no parent, and asking to create an empty path would be an error.
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return make_error("Не удалось создать папку локальной БД: " + ec.message());
  }
  auto db = sqlite::Database::open(path.string());
  if (!db.ok()) return prefixed("Не удалось открыть локальную SQLite БД: ", db.error());
  if (auto busy = db->set_busy_timeout(kBusyTimeoutMs); !busy.ok()) {
    return prefixed("Не удалось открыть локальную SQLite БД: ", busy.error());
  }
  if (auto schema = db->exec(kSchemaScript); !schema.ok()) {
    return prefixed("Ошибка инициализации схемы SQLite: ", schema.error());
  }
  // Comes after the main schema because filling the index reads the stored messages.
  if (auto index = ensure_search_index(*db); !index.ok()) {
    return prefixed("Ошибка инициализации схемы SQLite: ", index.error());
  }
  if (auto attachments = db->exec(kAttachmentsSchemaScript); !attachments.ok()) {
    return prefixed("Ошибка инициализации схемы SQLite: ", attachments.error());
  }
  // SQLite keeps such functions per connection and not in the database file, so they are
  // registered at each opening. kSearchCandidatesQuery cannot be prepared without them.
  if (auto functions = register_search_functions(db->handle()); !functions.ok()) {
    return prefixed("Ошибка инициализации поиска: ", functions.error());
  }
  auto snippets = SnippetCutter::open(db->handle());
  if (!snippets.ok()) return prefixed("Ошибка инициализации поиска: ", snippets.error());
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<LocalStore>(new LocalStore(path, std::move(db).value(),
                                                    std::move(snippets).value(),
                                                    std::move(protector), std::move(clock)));
}

Status LocalStore::ensure_search_index(sqlite::Database& db) {
  bool exists = false;
  {
    // Whether the table exists has to be asked before the script runs, since afterwards a new
    // index and an old one look the same. The block ends the lookup statement before the schema is
    // changed.
    ZV_TRY(auto stmt, db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    stmt.bind(1, std::string_view(kSearchIndexName));
    ZV_TRY(exists, stmt.step());
  }
  if (exists) return db.exec(kSearchSchemaScript);
  // A database from before the index: create it and index every stored message
  // at once, so that a failure leaves the database as it was.
  ZV_CHECK(db.exec("BEGIN IMMEDIATE"));
  Status done = db.exec(kSearchSchemaScript);
  if (done.ok()) {
    // This is the full-text engine's command syntax: a value written to the column named after the
    // table is an instruction. 'rebuild' drops the index content and builds it again from the
    // message table.
    done = db.exec("INSERT INTO local_messages_fts (local_messages_fts) VALUES ('rebuild')");
  }
  if (!done.ok()) {
    (void)db.exec("ROLLBACK");
    return done;
  }
  return db.exec("COMMIT");
}

// The body's return type may be a Status or a Result, and the error for a closed store converts to
// either. A body that returns an error does not close the store; only an exception does.
template <typename Body>
auto LocalStore::locked(Body&& body) -> decltype(body()) {
  // The mutex is not recursive, so a body must not call another method that goes through locked():
  // it would wait for itself. Helpers used inside bodies, such as query_sessions(),
  // read_kv_value() and count_rows(), take no lock and expect it to be held.
  std::unique_lock lock(mutex_);
  if (poisoned_) return make_error("Блокировка БД");
  try {
    return body();
  } catch (...) {
    // The lock is declared outside the try block and is still held here, so the next operation to
    // get it is sure to see the flag.
    poisoned_ = true;
    throw;
  }
}

// Shared by list_sessions() and bootstrap(), which call it with the lock held. Without a project
// it lists the sessions of all projects; either query stops at 100 rows.
Result<Json> LocalStore::query_sessions(const std::optional<std::string>& project_path) {
  ZV_TRY(auto stmt, db_.prepare_cached(project_path ? kSelectProjectSessions : kSelectAllSessions));
  if (project_path) stmt.bind(1, *project_path);
  Json sessions = Json::array();
  for (;;) {
    ZV_TRY(bool has_row, stmt.step());
    if (!has_row) break;
    sessions.push_back(to_json(read_session(stmt)));
  }
  return sessions;
}

Result<Json> LocalStore::list_sessions(const std::optional<std::string>& project_path) {
  return locked([&] { return query_sessions(project_path); });
}

// Pages by the last row's sort keys instead of an offset, so sessions added or removed before the
// cursor do not shift the next page.
Result<Json> LocalStore::list_sessions_page(const std::optional<std::string>& project_path,
                                            const std::optional<SessionCursor>& after,
                                            std::int64_t limit) {
  if (limit < 1 || limit > kMaxSessionPage) {
    return make_error("Недопустимый размер страницы: " + std::to_string(limit));
  }
  return locked([&]() -> Result<Json> {
    ZV_TRY(auto stmt, db_.prepare_cached(kSelectSessionPage));
    stmt.bind(1, project_path);
    // For the cursor (pinned, 500, "b") the query goes on with pinned sessions updated before 500,
    // pinned ones at exactly 500 whose id sorts below "b", and then the unpinned ones. Without a
    // cursor the NULL in ?2 switches the condition off, and ?3 and ?4 no longer matter.
    if (after) {
      stmt.bind(2, std::int64_t{after->pinned ? 1 : 0})
          .bind(3, after->updated_at)
          .bind(4, after->id);
    } else {
      stmt.bind_null(2).bind_null(3).bind_null(4);
    }
    // One row more than asked tells whether another page follows.
    stmt.bind(5, limit + 1);
    Json sessions = Json::array();
    std::optional<SessionCursor> next;
    for (;;) {
      ZV_TRY(bool has_row, stmt.step());
      if (!has_row) break;
      LocalSessionRecord record = read_session(stmt);
      // The extra row is not returned. With a limit of 2 and three rows left, the third one makes
      // the cursor point at the second, so the next page begins with the third.
      if (std::ssize(sessions) == limit) {
        // The cursor is taken from the JSON already built, so to_json() for a session must keep
        // these three keys with these types.
        const Json& last = sessions.back();
        next = SessionCursor{last["pinned"].get<bool>(), last["updated_at"].get<std::int64_t>(),
                             last["id"].get<std::string>()};
        break;
      }
      sessions.push_back(to_json(record));
    }
    Json page = Json::object();
    page["sessions"] = std::move(sessions);
    page["next"] =
        next ? Json{{"pinned", next->pinned}, {"updated_at", next->updated_at}, {"id", next->id}}
             : Json(nullptr);
    return page;
  });
}

// Works in three steps: collect candidate messages, keep one per session, then load session and
// text just for the sessions that will be shown. Contents are thus read for at most `limit`
// messages, however many matched.
Result<Json> LocalStore::search_messages(const std::string& query, std::int64_t limit) {
  if (limit < 1 || limit > kMaxSearchResults) {
    return make_error("Недопустимое число результатов: " + std::to_string(limit));
  }
  std::string match = fts_query(query);
  return locked([&]() -> Result<Json> {
    Json results = Json::array();
    // A query that leaves nothing to search for is answered with an empty list, not an error.
    if (match.empty()) return results;
    // The best candidate of each session: the densest match, the newest among
    // equals (candidates come newest first).
    struct Best {
      std::string message_id;
      std::int64_t rowid = 0;
      double density = 0;
      int first = 0;
    };
    std::map<std::string, Best> best;
    {
      ZV_TRY(auto stmt, db_.prepare_cached(kSearchCandidatesQuery));
      stmt.bind(1, match).bind(2, kSearchCandidates);
      for (;;) {
        ZV_TRY(bool has_row, stmt.step());
        if (!has_row) break;
        Best candidate{stmt.column_text(1), stmt.column_int(2),
                       sqlite3_column_double(stmt.handle(), 3),
                       static_cast<int>(stmt.column_int(4))};
        auto [at, added] = best.try_emplace(stmt.column_text(0), candidate);
        // The comparison is strict, so an equal density does not displace the newer message that
        // came first. Candidates of one session with densities 0.2, 0.5 and 0.5 at rowids 90, 70
        // and 40 leave rowid 70. try_emplace() was given a copy, so the candidate can still be
        // moved from.
        if (!added && candidate.density > at->second.density) at->second = std::move(candidate);
      }
    }
    // Sessions by their best match: the densest first, then the newest.
    std::vector<std::pair<const std::string*, const Best*>> order;
    order.reserve(best.size());
    // The entries point into the map, which must not change until the results are built.
    for (const auto& [session_id, hit] : best) order.emplace_back(&session_id, &hit);
    auto shown = std::min<std::size_t>(order.size(), static_cast<std::size_t>(limit));
    // Only the first `shown` places are sorted, as the rest is cut off right after. Rowids are
    // unique, so sessions of equal density still have one definite order.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                      order.end(), [](const auto& a, const auto& b) {
                        if (a.second->density != b.second->density) {
                          return a.second->density > b.second->density;
                        }
                        return a.second->rowid > b.second->rowid;
                      });
    order.resize(shown);
    for (const auto& [session_id, hit] : order) {
      ZV_TRY(auto session, db_.prepare_cached(kSelectSessionById));
      session.bind(1, *session_id);
      ZV_TRY(bool found, session.step());
      // A hit whose session has no row is dropped and not replaced by the next one, so the answer
      // can hold fewer results than `limit` allows.
      if (!found) continue;
      Json result = Json::object();
      result["session"] = to_json(read_session(session));
      result["message_id"] = hit->message_id;
      ZV_TRY(auto content, db_.prepare_cached(kSelectMessageContent));
      content.bind(1, hit->rowid);
      ZV_TRY(bool has_content, content.step());
      // Cleaning comes after the cut, so whatever bytes the snippet ends up with are valid UTF-8
      // before they go into the JSON.
      result["snippet"] =
          has_content ? to_valid_utf8(snippets_.cut(content.column_text(0), hit->first)) : "";
      results.push_back(std::move(result));
    }
    return results;
  });
}

Result<Json> LocalStore::upsert_project(LocalProjectRecord project) {
  return locked([&]() -> Result<Json> {
    // A time below 1 counts as "not given" and becomes the current time. The record is a copy, so
    // the filled-in time also shows in the answer.
    if (project.last_opened_at < 1) project.last_opened_at = clock_();
    auto stmt = db_.prepare_cached(kUpsertProject);
    if (!stmt.ok()) return prefixed("Ошибка сохранения проекта: ", stmt.error());
    stmt->bind(1, project.path)
        .bind(2, project.name)
        .bind(3, project.stack)
        .bind(4, project.git_branch)
        .bind(5, project.file_count)
        .bind(6, project.memory_notes)
        .bind(7, project.last_opened_at);
    if (auto done = stmt->run(); !done.ok()) {
      return prefixed("Ошибка сохранения проекта: ", done.error());
    }
    return to_json(project);
  });
}

// A path that is not stored is no error: the statement deletes nothing and succeeds.
Status LocalStore::remove_project(const std::string& path) {
  return locked([&]() -> Status {
    ZV_TRY(auto stmt, db_.prepare_cached("DELETE FROM local_projects WHERE path = ?1"));
    stmt.bind(1, path);
    return stmt.run();
  });
}

Status LocalStore::upsert_session(LocalSessionRecord session) {
  return locked([&]() -> Status {
    if (session.created_at < 1 || session.updated_at < 1) {
      // One reading of the clock serves both fields, so a new session without times gets exactly
      // equal ones.
      std::int64_t now = clock_();
      if (session.created_at < 1) session.created_at = now;
      if (session.updated_at < 1) session.updated_at = now;
    }
    auto stmt = db_.prepare_cached(kUpsertSession);
    if (!stmt.ok()) return prefixed("Ошибка сохранения сессии: ", stmt.error());
    stmt->bind(1, session.id)
        .bind(2, session.title)
        .bind(3, session.project_path)
        .bind(4, session.project_name)
        .bind(5, session.model_id)
        .bind(6, session.reasoning_effort)
        .bind(7, session.freedom)
        .bind(8, std::int64_t{session.pinned ? 1 : 0})
        .bind(9, session.plan_json)
        .bind(10, session.created_at)
        .bind(11, session.updated_at);
    if (auto done = stmt->run(); !done.ok()) {
      return prefixed("Ошибка сохранения сессии: ", done.error());
    }
    return success();
  });
}

Status LocalStore::delete_session(const std::string& id) {
  return locked([&]() -> Status {
    ZV_TRY(auto stmt, db_.prepare_cached("DELETE FROM local_sessions WHERE id = ?1"));
    stmt.bind(1, id);
    return stmt.run();
  });
}

// Reading and writing happen under one hold of the lock, so two toggles through this store cannot
// both start from the same state. The answer is the state after the change.
Result<bool> LocalStore::toggle_pin_session(const std::string& id) {
  return locked([&]() -> Result<bool> {
    bool pinned = false;
    {
      ZV_TRY(auto read, db_.prepare_cached("SELECT pinned FROM local_sessions WHERE id = ?1"));
      read.bind(1, id);
      ZV_TRY(bool has_row, read.step());
      pinned = has_row && read.column_int(0) != 0;
    }
    ZV_TRY(auto write, db_.prepare_cached("UPDATE local_sessions SET pinned = ?1 WHERE id = ?2"));
    write.bind(1, std::int64_t{pinned ? 0 : 1}).bind(2, id);
    ZV_CHECK(write.run());
    return !pinned;
  });
}

Result<Json> LocalStore::get_messages(const std::string& session_id) {
  return locked([&]() -> Result<Json> {
    ZV_TRY(auto stmt, db_.prepare_cached(kSelectMessages));
    stmt.bind(1, session_id);
    Json messages = Json::array();
    for (;;) {
      ZV_TRY(bool has_row, stmt.step());
      if (!has_row) break;
      messages.push_back(to_json(read_message(stmt)));
    }
    return messages;
  });
}

Result<Json> LocalStore::get_messages_page(const std::string& session_id,
                                           const std::optional<std::string>& before,
                                           std::int64_t limit) {
  if (limit < 1 || limit > kMaxMessagePage) {
    return make_error("Недопустимый размер страницы: " + std::to_string(limit));
  }
  return locked([&]() -> Result<Json> {
    // Two different queries can supply the page. Holding the chosen one here lets a single loop
    // read either of them.
    std::optional<sqlite::Statement> stmt;
    if (before) {
      ZV_TRY(auto place, db_.prepare_cached(kSelectMessagePlace));
      place.bind(1, *before).bind(2, session_id);
      ZV_TRY(bool found, place.step());
      if (!found) return make_error("Сообщение не найдено: " + *before);
      // The position is the message's time and rowid, not its id, because several messages may
      // share one millisecond.
      std::int64_t created_at = place.column_int(0);
      std::int64_t rowid = place.column_int(1);
      ZV_TRY(auto older, db_.prepare_cached(kSelectMessagesBefore));
      // One row more than asked tells whether older messages remain.
      older.bind(1, session_id).bind(2, created_at).bind(3, rowid).bind(4, limit + 1);
      stmt.emplace(std::move(older));
    } else {
      ZV_TRY(auto newest, db_.prepare_cached(kSelectNewestMessages));
      newest.bind(1, session_id).bind(2, limit + 1);
      stmt.emplace(std::move(newest));
    }
    // The rows arrive from the end of the conversation backwards. With messages 1 to 5 and a limit
    // of 2, the loop reads 5 and 4, meets 3 and sets has_older, and the reversal below answers 4,
    // 5.
    std::vector<LocalMessageRecord> newest_first;
    bool has_older = false;
    for (;;) {
      ZV_TRY(bool has_row, stmt->step());
      if (!has_row) break;
      if (std::ssize(newest_first) == limit) {
        has_older = true;
        break;
      }
      newest_first.push_back(read_message(*stmt));
    }
    Json messages = Json::array();
    for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
      messages.push_back(to_json(*it));
    }
    Json page = Json::object();
    page["messages"] = std::move(messages);
    page["has_older"] = has_older;
    return page;
  });
}

Status LocalStore::save_message(LocalMessageRecord message) {
  return locked([&]() -> Status {
    // The time filled in here counts only for a new message; for an id already stored the query
    // keeps the first time.
    if (message.created_at < 1) message.created_at = clock_();
    auto insert = db_.prepare_cached(kSaveMessage);
    if (!insert.ok()) return prefixed("Ошибка сохранения сообщения: ", insert.error());
    insert->bind(1, message.id)
        .bind(2, message.session_id)
        .bind(3, message.role)
        .bind(4, message.content)
        .bind(5, message.model_id)
        .bind(6, message.reasoning_effort)
        .bind(7, message.route_meta_json)
        .bind(8, message.error)
        .bind(9, message.created_at);
    if (auto done = insert->run(); !done.ok()) {
      return prefixed("Ошибка сохранения сообщения: ", done.error());
    }
    // Marking the session as updated is best effort: the message is stored.
    if (auto touch = db_.prepare_cached(kTouchSession); touch.ok()) {
      // The session gets the current time, not the message's own, so storing a message with an old
      // created_at still moves its session up the list.
      touch->bind(1, clock_()).bind(2, message.session_id);
      (void)touch->run();
    }
    return success();
  });
}

Status LocalStore::set_kv(const std::string& key, const std::string& value) {
  return locked([&]() -> Status {
    // Protected keys reach the table in protected form only. They dereference the protector, so a
    // store that handles such keys must have been opened with one.
    std::string stored = is_protected_key(key) ? protected_form(*protector_, value) : value;
    ZV_TRY(auto stmt, db_.prepare_cached(kSetKv));
    stmt.bind(1, key).bind(2, stored).bind(3, clock_());
    return stmt.run();
  });
}

// Returns the readable value for a stored one; keys that are not protected pass through unchanged.
// When a protected key's value is found in plain form and is not empty, `migrate_to` receives the
// form to store instead. Writing it is left to the caller, and get_kv() passes null because it
// does not migrate.
std::string LocalStore::read_kv_value(const std::string& key, const std::string& stored,
                                      std::optional<std::string>* migrate_to) {
  if (!is_protected_key(key)) return stored;
  ReadValue read = read_protected_value(*protector_, stored);
  if (migrate_to != nullptr && read.plain && !read.value.empty()) {
    *migrate_to = protected_form(*protector_, read.value);
  }
  // A member of a local variable is not moved on return by itself, so the move is spelled out.
  return std::move(read.value);
}

Result<std::optional<std::string>> LocalStore::get_kv(const std::string& key) {
  return locked([&]() -> Result<std::optional<std::string>> {
    ZV_TRY(auto stmt, db_.prepare_cached("SELECT value FROM local_kv WHERE key = ?1"));
    stmt.bind(1, key);
    ZV_TRY(bool has_row, stmt.step());
    // A key that was never set gives an empty optional, which differs from a key set to empty
    // text.
    if (!has_row) return std::optional<std::string>{};
    return std::optional<std::string>{read_kv_value(key, stmt.column_text(0), nullptr)};
  });
}

// For queries giving a single number. Any failure counts as 0, so a statistic cannot make
// bootstrap() fail.
std::int64_t LocalStore::count_rows(const char* sql) {
  auto stmt = db_.prepare_cached(sql);
  if (!stmt.ok()) return 0;
  auto has_row = stmt->step();
  if (!has_row.ok() || !*has_row) return 0;
  return stmt->column_int(0);
}

// Gathers what the interface needs at start in one hold of the lock, so no other operation of this
// store falls between its parts. Failing to read projects or sessions fails the whole call;
// settings, migrations and statistics are best effort.
Result<Json> LocalStore::bootstrap() {
  return locked([&]() -> Result<Json> {
    Json projects = Json::array();
    {
      ZV_TRY(auto stmt, db_.prepare_cached(kSelectProjects));
      stmt.bind(1, std::int64_t{kProjectLimit});
      for (;;) {
        ZV_TRY(bool has_row, stmt.step());
        if (!has_row) break;
        LocalProjectRecord p;
        p.path = stmt.column_text(0);
        p.name = stmt.column_text(1);
        p.stack = stmt.column_text(2);
        p.git_branch = stmt.column_text(3);
        p.file_count = stmt.column_int(4);
        p.memory_notes = stmt.column_text(5);
        p.last_opened_at = stmt.column_int(6);
        projects.push_back(to_json(p));
      }
    }
    ZV_TRY(Json sessions, query_sessions(std::nullopt));

    Json kv = Json::object();
    // New forms are collected during the scan and written after its statement has ended, because
    // changing a table while reading it leaves open which rows the scan still meets.
    std::vector<std::pair<std::string, std::string>> migrations;
    if (auto stmt = db_.prepare_cached("SELECT key, value FROM local_kv"); stmt.ok()) {
      for (;;) {
        auto has_row = stmt->step();
        // A read error ends the scan like the last row does, and the settings read so far are
        // kept.
        if (!has_row.ok() || !*has_row) break;
        if (stmt->column_is_null(0) || stmt->column_is_null(1)) continue;
        std::string key = stmt->column_text(0);
        std::optional<std::string> migrate_to;
        std::string value = read_kv_value(key, stmt->column_text(1), &migrate_to);
        // Stands before the filter below, so the keys withheld from the page are migrated as well.
        if (migrate_to) migrations.emplace_back(key, std::move(*migrate_to));
        // A model server's key is read by the core alone, when it makes that
        // server's requests: it is never handed to the page.
        if (!key.starts_with("zv_secret_model_server_")) {
          kv[to_valid_utf8(key)] = to_valid_utf8(value);
        }
      }
    }
    // A value whose update fails stays in plain form and is picked up again by the next
    // bootstrap().
    for (const auto& [key, protected_value] : migrations) {
      auto update =
          db_.prepare_cached("UPDATE local_kv SET value = ?1, updated_at = ?2 WHERE key = ?3");
      if (!update.ok()) break;
      update->bind(1, protected_value).bind(2, clock_()).bind(3, key);
      (void)update->run();
    }

    Json stats = Json::object();
    // These count whole tables, whereas the lists above are capped, so with 80 projects the count
    // says 80 and the list holds 50.
    stats["project_count"] = count_rows("SELECT COUNT(*) FROM local_projects");
    stats["session_count"] = count_rows("SELECT COUNT(*) FROM local_sessions");
    stats["message_count"] = count_rows("SELECT COUNT(*) FROM local_messages");
    std::error_code ec;
    // The overload with an error code reports failure without throwing; an exception here would
    // close the store for good.
    auto size = std::filesystem::file_size(path_, ec);
    stats["db_size_bytes"] = ec ? std::uintmax_t{0} : size;

    Json snapshot = Json::object();
    snapshot["db_path"] = to_valid_utf8(path_.string());
    snapshot["stats"] = std::move(stats);
    snapshot["projects"] = std::move(projects);
    snapshot["sessions"] = std::move(sessions);
    snapshot["kv"] = std::move(kv);
    return snapshot;
  });
}

// Attachments of sessions.

namespace {

constexpr const char* kSelectAttachments = R"sql(
SELECT path, position, added_at FROM local_session_attachments
WHERE session_id = ?1 ORDER BY position ASC)sql";

// A conflict changes the position alone, which is how a file attached before keeps its added_at.
constexpr const char* kUpsertAttachment = R"sql(
INSERT INTO local_session_attachments (session_id, path, position, added_at)
VALUES (?1, ?2, ?3, ?4)
ON CONFLICT(session_id, path) DO UPDATE SET position = excluded.position)sql";

// A path the attachment may keep: relative, "/" between non-empty names, none
// of them "." or "..", no NUL. The read that uses it is confined to the project
// anyway; this keeps the stored list meaningful.
bool is_attachable_path(const std::string& path) {
  if (path.empty() || path.size() > 4096 || path.front() == '/') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  for (;;) {
    // Checks one name per pass. "src/a.cpp" gives "src" and "a.cpp" and is accepted; "src//a.cpp"
    // and "src/" each produce an empty name and are refused.
    std::size_t end = path.find('/', start);
    std::string_view name(path.data() + start,
                          (end == std::string::npos ? path.size() : end) - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

Result<Json> LocalStore::list_session_attachments(const std::string& session_id) {
  return locked([&]() -> Result<Json> {
    ZV_TRY(auto stmt, db_.prepare_cached(kSelectAttachments));
    stmt.bind(1, session_id);
    Json attachments = Json::array();
    for (;;) {
      ZV_TRY(bool has_row, stmt.step());
      if (!has_row) break;
      attachments.push_back(Json{{"path", to_valid_utf8(stmt.column_text(0))},
                                 {"position", stmt.column_int(1)},
                                 {"added_at", stmt.column_int(2)}});
    }
    return attachments;
  });
}

// Checks the whole list before taking the lock, so one bad path leaves the stored attachments as
// they were. An empty list is valid and removes them all.
Status LocalStore::set_session_attachments(const std::string& session_id,
                                           const std::vector<std::string>& paths) {
  std::vector<std::string> unique;
  // The views refer to the strings in `paths`, which stay put during the loop. Views into `unique`
  // could dangle when that vector grows.
  std::unordered_set<std::string_view> seen;
  for (const std::string& path : paths) {
    if (!is_attachable_path(path)) return make_error("Недопустимый путь вложения: " + path);
    if (seen.insert(path).second) unique.push_back(path);
  }
  // Repeats are already gone, so 120 paths naming 90 different files are accepted.
  if (unique.size() > kMaxSessionAttachments) {
    return make_error("Слишком много вложений: " + std::to_string(unique.size()) + " (не больше " +
                      std::to_string(kMaxSessionAttachments) + ")");
  }
  return locked([&]() -> Status {
    const std::int64_t now = clock_();
    // A separate function lets any step return early with its error while the rollback below stays
    // in one place.
    auto write_all = [&]() -> Status {
      {
        // Positions are rewritten below; the ones left over are the paths removed.
        ZV_TRY(auto clear, db_.prepare_cached("UPDATE local_session_attachments SET position = -1 "
                                              "WHERE session_id = ?1"));
        clear.bind(1, session_id);
        ZV_CHECK(clear.run());
      }
      std::int64_t position = 0;
      // With a and b stored, setting b, c first marks both with -1, then moves b to 0 and inserts
      // c at 1; a still has -1 and is deleted by the last statement.
      for (const std::string& path : unique) {
        ZV_TRY(auto upsert, db_.prepare_cached(kUpsertAttachment));
        upsert.bind(1, session_id).bind(2, path).bind(3, position++).bind(4, now);
        ZV_CHECK(upsert.run());
      }
      ZV_TRY(auto prune, db_.prepare_cached("DELETE FROM local_session_attachments "
                                            "WHERE session_id = ?1 AND position < 0"));
      prune.bind(1, session_id);
      return prune.run();
    };
    // IMMEDIATE takes the write lock at the start, so waiting for another connection happens here
    // and not between the steps.
    ZV_CHECK(db_.exec("BEGIN IMMEDIATE"));
    Status done = write_all();
    if (!done.ok()) {
      (void)db_.exec("ROLLBACK");
      return prefixed("Ошибка сохранения вложений: ", done.error());
    }
    return db_.exec("COMMIT");
  });
}

}  // namespace zv
