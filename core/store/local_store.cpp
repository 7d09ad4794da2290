#include "core/store/local_store.h"

#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "core/app/utf8.h"
#include "core/store/protected_values.h"
#include "core/store/schema.h"
#include "core/store/search_query.h"

namespace zv {
namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kProjectLimit = 50;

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

// The best message of each matching session, best session first. The
// candidates are the best-ranked matches, at most kSearchCandidates of them.
constexpr int kSearchCandidates = 5000;
constexpr const char* kSearchSessions = R"sql(
WITH hits AS (
  SELECT rowid AS rid, rank FROM local_messages_fts
  WHERE local_messages_fts MATCH ?1 ORDER BY rank LIMIT ?2
),
best AS (
  SELECT m.session_id AS sid, m.id AS mid, h.rid AS rid, h.rank AS rank,
         ROW_NUMBER() OVER (PARTITION BY m.session_id ORDER BY h.rank, m.created_at DESC) AS n
  FROM hits h JOIN local_messages m ON m.rowid = h.rid
)
SELECT sid, mid, rid FROM best WHERE n = 1 ORDER BY rank, sid LIMIT ?3)sql";
constexpr const char* kSearchSnippet = R"sql(
SELECT snippet(local_messages_fts, 0, '', '', '…', 16) FROM local_messages_fts
WHERE local_messages_fts MATCH ?1 AND rowid = ?2)sql";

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
FROM local_messages WHERE session_id = ?1 ORDER BY created_at ASC)sql";

constexpr const char* kSetKv = R"sql(
INSERT INTO local_kv (key, value, updated_at) VALUES (?1, ?2, ?3)
ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at)sql";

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

Error prefixed(const char* prefix, const Error& error) {
  return make_error(std::string(prefix) + error.message);
}

}  // namespace

std::int64_t system_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalStore::LocalStore(std::filesystem::path path, sqlite::Database db,
                       std::shared_ptr<SecretProtector> protector, Clock clock)
    : path_(std::move(path)),
      db_(std::move(db)),
      protector_(std::move(protector)),
      clock_(std::move(clock)) {}

Result<std::unique_ptr<LocalStore>> LocalStore::open(const std::filesystem::path& path,
                                                     std::shared_ptr<SecretProtector> protector,
                                                     Clock clock) {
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
  if (auto index = ensure_search_index(*db); !index.ok()) {
    return prefixed("Ошибка инициализации схемы SQLite: ", index.error());
  }
  return std::unique_ptr<LocalStore>(
      new LocalStore(path, std::move(db).value(), std::move(protector), std::move(clock)));
}

Status LocalStore::ensure_search_index(sqlite::Database& db) {
  bool exists = false;
  {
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
    done = db.exec("INSERT INTO local_messages_fts (local_messages_fts) VALUES ('rebuild')");
  }
  if (!done.ok()) {
    (void)db.exec("ROLLBACK");
    return done;
  }
  return db.exec("COMMIT");
}

template <typename Body>
auto LocalStore::locked(Body&& body) -> decltype(body()) {
  std::unique_lock lock(mutex_);
  if (poisoned_) return make_error("Блокировка БД");
  try {
    return body();
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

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

Result<Json> LocalStore::list_sessions_page(const std::optional<std::string>& project_path,
                                            const std::optional<SessionCursor>& after,
                                            std::int64_t limit) {
  if (limit < 1 || limit > kMaxSessionPage) {
    return make_error("Недопустимый размер страницы: " + std::to_string(limit));
  }
  return locked([&]() -> Result<Json> {
    ZV_TRY(auto stmt, db_.prepare_cached(kSelectSessionPage));
    stmt.bind(1, project_path);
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
      if (std::ssize(sessions) == limit) {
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

Result<Json> LocalStore::search_messages(const std::string& query, std::int64_t limit) {
  if (limit < 1 || limit > kMaxSearchResults) {
    return make_error("Недопустимое число результатов: " + std::to_string(limit));
  }
  std::string match = fts_query(query);
  return locked([&]() -> Result<Json> {
    Json results = Json::array();
    if (match.empty()) return results;
    struct Hit {
      std::string session_id;
      std::string message_id;
      std::int64_t rowid;
    };
    std::vector<Hit> hits;
    {
      ZV_TRY(auto stmt, db_.prepare_cached(kSearchSessions));
      stmt.bind(1, match).bind(2, std::int64_t{kSearchCandidates}).bind(3, limit);
      for (;;) {
        ZV_TRY(bool has_row, stmt.step());
        if (!has_row) break;
        hits.push_back({stmt.column_text(0), stmt.column_text(1), stmt.column_int(2)});
      }
    }
    for (const Hit& hit : hits) {
      ZV_TRY(auto session, db_.prepare_cached(kSelectSessionById));
      session.bind(1, hit.session_id);
      ZV_TRY(bool found, session.step());
      if (!found) continue;
      Json result = Json::object();
      result["session"] = to_json(read_session(session));
      result["message_id"] = hit.message_id;
      ZV_TRY(auto snippet, db_.prepare_cached(kSearchSnippet));
      snippet.bind(1, match).bind(2, hit.rowid);
      ZV_TRY(bool has_snippet, snippet.step());
      result["snippet"] = has_snippet ? to_valid_utf8(snippet.column_text(0)) : std::string();
      results.push_back(std::move(result));
    }
    return results;
  });
}

Result<Json> LocalStore::upsert_project(LocalProjectRecord project) {
  return locked([&]() -> Result<Json> {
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
      LocalMessageRecord m;
      m.id = stmt.column_text(0);
      m.session_id = stmt.column_text(1);
      m.role = stmt.column_text(2);
      m.content = stmt.column_text(3);
      m.model_id = stmt.column_optional_text(4);
      m.reasoning_effort = stmt.column_optional_text(5);
      m.route_meta_json = stmt.column_optional_text(6);
      m.error = stmt.column_optional_text(7);
      m.created_at = stmt.column_int(8);
      messages.push_back(to_json(m));
    }
    return messages;
  });
}

Status LocalStore::save_message(LocalMessageRecord message) {
  return locked([&]() -> Status {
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
      touch->bind(1, clock_()).bind(2, message.session_id);
      (void)touch->run();
    }
    return success();
  });
}

Status LocalStore::set_kv(const std::string& key, const std::string& value) {
  return locked([&]() -> Status {
    std::string stored = is_protected_key(key) ? protected_form(*protector_, value) : value;
    ZV_TRY(auto stmt, db_.prepare_cached(kSetKv));
    stmt.bind(1, key).bind(2, stored).bind(3, clock_());
    return stmt.run();
  });
}

std::string LocalStore::read_kv_value(const std::string& key, const std::string& stored,
                                      std::optional<std::string>* migrate_to) {
  if (!is_protected_key(key)) return stored;
  ReadValue read = read_protected_value(*protector_, stored);
  if (migrate_to != nullptr && read.plain && !read.value.empty()) {
    *migrate_to = protected_form(*protector_, read.value);
  }
  return std::move(read.value);
}

Result<std::optional<std::string>> LocalStore::get_kv(const std::string& key) {
  return locked([&]() -> Result<std::optional<std::string>> {
    ZV_TRY(auto stmt, db_.prepare_cached("SELECT value FROM local_kv WHERE key = ?1"));
    stmt.bind(1, key);
    ZV_TRY(bool has_row, stmt.step());
    if (!has_row) return std::optional<std::string>{};
    return std::optional<std::string>{read_kv_value(key, stmt.column_text(0), nullptr)};
  });
}

std::int64_t LocalStore::count_rows(const char* sql) {
  auto stmt = db_.prepare_cached(sql);
  if (!stmt.ok()) return 0;
  auto has_row = stmt->step();
  if (!has_row.ok() || !*has_row) return 0;
  return stmt->column_int(0);
}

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
    std::vector<std::pair<std::string, std::string>> migrations;
    if (auto stmt = db_.prepare_cached("SELECT key, value FROM local_kv"); stmt.ok()) {
      for (;;) {
        auto has_row = stmt->step();
        if (!has_row.ok() || !*has_row) break;
        if (stmt->column_is_null(0) || stmt->column_is_null(1)) continue;
        std::string key = stmt->column_text(0);
        std::optional<std::string> migrate_to;
        std::string value = read_kv_value(key, stmt->column_text(1), &migrate_to);
        if (migrate_to) migrations.emplace_back(key, std::move(*migrate_to));
        // A model server's key is read by the core alone, when it makes that
        // server's requests: it is never handed to the page.
        if (!key.starts_with("zv_secret_model_server_")) {
          kv[to_valid_utf8(key)] = to_valid_utf8(value);
        }
      }
    }
    for (const auto& [key, protected_value] : migrations) {
      auto update =
          db_.prepare_cached("UPDATE local_kv SET value = ?1, updated_at = ?2 WHERE key = ?3");
      if (!update.ok()) break;
      update->bind(1, protected_value).bind(2, clock_()).bind(3, key);
      (void)update->run();
    }

    Json stats = Json::object();
    stats["project_count"] = count_rows("SELECT COUNT(*) FROM local_projects");
    stats["session_count"] = count_rows("SELECT COUNT(*) FROM local_sessions");
    stats["message_count"] = count_rows("SELECT COUNT(*) FROM local_messages");
    std::error_code ec;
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

}  // namespace zv
