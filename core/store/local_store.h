#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/json.h"
#include "core/app/result.h"
#include "core/store/records.h"
#include "core/store/search_ranking.h"
#include "core/store/secret_protector.h"
#include "core/store/sqlite.h"

namespace zv {

// Milliseconds since the Unix epoch.
using Clock = std::function<std::int64_t()>;
std::int64_t system_now_ms();

// The studio's local database: one connection behind one lock, held for the
// whole of each operation. Each statement stands alone (no transactions), so
// a failed operation keeps what its earlier statements did.
// Where a page of the session list ends: the last session's sort keys.
struct SessionCursor {
  bool pinned = false;
  std::int64_t updated_at = 0;
  std::string id;
};

// The bounds of a page of sessions and of a search's answer.
inline constexpr std::int64_t kMaxSessionPage = 500;
inline constexpr std::int64_t kMaxSearchResults = 100;
// The most messages one page of a conversation holds.
inline constexpr std::int64_t kMaxMessagePage = 1000;
// The most files one session may have attached.
inline constexpr std::size_t kMaxSessionAttachments = 100;

class LocalStore {
 public:
  // Creates the database's folder, opens it (busy time-out 5000 ms) and runs
  // the schema script. The error is the failing step's text.
  static Result<std::unique_ptr<LocalStore>> open(const std::filesystem::path& path,
                                                  std::shared_ptr<SecretProtector> protector,
                                                  Clock clock = system_now_ms);

  const std::filesystem::path& path() const { return path_; }

  Result<Json> bootstrap();
  Result<Json> list_sessions(const std::optional<std::string>& project_path);
  // One page of the sessions in list order (pinned first, then the most
  // recently updated, then by id), starting after `after` (the `next` of the
  // previous page; none for the first). Answers {sessions, next}, next being
  // null on the last page.
  Result<Json> list_sessions_page(const std::optional<std::string>& project_path,
                                  const std::optional<SessionCursor>& after, std::int64_t limit);
  // The sessions whose messages hold every word of `query`, each once with its
  // best message and a snippet around the match. Only the newest 2000 matching
  // messages are candidates. A session's best message is its densest match
  // (matched words per word of the message), the newer among equals; sessions
  // come in the order of their best messages, by the same rule.
  Result<Json> search_messages(const std::string& query, std::int64_t limit);
  Result<Json> upsert_project(LocalProjectRecord project);
  Status remove_project(const std::string& path);
  Status upsert_session(LocalSessionRecord session);
  Status delete_session(const std::string& id);
  Result<bool> toggle_pin_session(const std::string& id);
  Result<Json> get_messages(const std::string& session_id);
  // One page of a session's messages read from its end: the `limit` messages
  // just before the message `before` (the newest ones when none), oldest
  // first. Answers {messages, has_older}; has_older tells whether messages
  // come before the page. A `before` that is not a message of the session is
  // refused rather than read as the end.
  Result<Json> get_messages_page(const std::string& session_id,
                                 const std::optional<std::string>& before, std::int64_t limit);
  Status save_message(LocalMessageRecord message);
  Status set_kv(const std::string& key, const std::string& value);
  Result<std::optional<std::string>> get_kv(const std::string& key);
  // The session's attached files in attachment order: [{path, position, added_at}].
  Result<Json> list_session_attachments(const std::string& session_id);
  // Replaces the session's attachments with `paths` in that order, in one
  // transaction; a path attached before keeps its time. Each path must be
  // relative to the project folder ("/" between names, no "." or ".."
  // names); repeats count once; at most kMaxSessionAttachments.
  Status set_session_attachments(const std::string& session_id,
                                 const std::vector<std::string>& paths);

 private:
  LocalStore(std::filesystem::path path, sqlite::Database db, SnippetCutter snippets,
             std::shared_ptr<SecretProtector> protector, Clock clock);

  // Runs `body` under the lock. An operation that ended abnormally while
  // holding the lock leaves the store refusing further work ("Блокировка БД"),
  // since its state can no longer be trusted.
  template <typename Body>
  auto locked(Body&& body) -> decltype(body());

  Result<Json> query_sessions(const std::optional<std::string>& project_path);
  // Creates the message index when missing and fills it from the stored
  // messages, in one transaction.
  static Status ensure_search_index(sqlite::Database& db);
  std::string read_kv_value(const std::string& key, const std::string& stored,
                            std::optional<std::string>* migrate_to);
  std::int64_t count_rows(const char* sql);

  const std::filesystem::path path_;
  sqlite::Database db_;
  // Uses the connection's full-text engine, so it is declared after it.
  SnippetCutter snippets_;
  std::shared_ptr<SecretProtector> protector_;
  Clock clock_;
  std::mutex mutex_;
  bool poisoned_ = false;
};

}  // namespace zv
