/*
 * Wraps a SQLite connection and its prepared statements in movable owners that turn return codes
 * into Result and Status. Database::open sets the file permissions before SQLite opens the file;
 * the database then hands out statements that are either owned by the caller or lent from its
 * cache. A Statement is bound, stepped and read by column; its end finalizes an owned statement
 * and resets a lent one for the next use. Closing the database finalizes the cache, so lent
 * statements must be gone by then.
 */
#include "core/store/sqlite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zv::sqlite {

namespace {

// The database holds the user's conversations and sign-in: only its owner
// may read it. The folder is 0700 and the files 0600, created so and
// tightened when an older run left them wider. SQLite gives the WAL and SHM
// files the mode of the database file.
Status make_database_files_private(const std::string& path) {
  std::filesystem::path file(path);
  if (file.has_parent_path() && ::chmod(file.parent_path().c_str(), 0700) != 0) {
    return make_error(std::strerror(errno));
  }
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link, so the mode change
  // below does not reach a link's target.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return make_error(std::strerror(errno));
  // The mode passed to open counts only for a file it creates; this covers one that already
  // exists.
  int changed = ::fchmod(fd, 0600);
  int error = errno;
  ::close(fd);
  if (changed != 0) return make_error(std::strerror(error));
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string companion = path + suffix;
    // SQLite keeps these files only at times, so a missing one is no error.
    if (::chmod(companion.c_str(), 0600) != 0 && errno != ENOENT) {
      return make_error(std::strerror(errno));
    }
  }
  return success();
}

bool is_file_path(const std::string& path) {
  return !path.empty() && path != ":memory:" && !path.starts_with("file:");
}

}  // namespace

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), owned_(other.owned_) {
  // With a null handle the source's release does nothing, so the statement is released once.
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    stmt_ = other.stmt_;
    owned_ = other.owned_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  release();
}

void Statement::release() {
  if (stmt_ == nullptr) return;
  if (owned_) {
    sqlite3_finalize(stmt_);
  } else {
    // A cached statement stays compiled. Without the reset it could keep a read transaction open,
    // and the old bindings would reach the next user, since a reset alone keeps them.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  stmt_ = nullptr;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  if (text) return bind(index, std::string_view(*text));
  return bind_null(index);
}

Statement& Statement::bind_null(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return make_error(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
}

Status Statement::run() {
  for (;;) {
    ZV_TRY(bool has_row, step());
    if (!has_row) return success();
  }
}

std::string Statement::column_text(int index) const {
  const auto* text = sqlite3_column_text(stmt_, index);
  // The size is asked for after the text, because that call may convert the value and change its
  // length. Using the size also keeps embedded zero bytes.
  int size = sqlite3_column_bytes(stmt_, index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::optional<std::string> Statement::column_optional_text(int index) const {
  // Tested first because column_text gives "" for both NULL and an empty text.
  if (column_is_null(index)) return std::nullopt;
  return column_text(index);
}

std::int64_t Statement::column_int(int index) const {
  return sqlite3_column_int64(stmt_, index);
}

bool Statement::column_is_null(int index) const {
  return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

Database::Database(Database&& other) noexcept : db_(other.db_), cache_(std::move(other.cache_)) {
  other.db_ = nullptr;
  other.cache_.clear();
}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    cache_ = std::move(other.cache_);
    other.db_ = nullptr;
    other.cache_.clear();
  }
  return *this;
}

Database::~Database() {
  close();
}

void Database::close() {
  // Cached statements go before their connection. Owned ones may still be alive: sqlite3_close_v2
  // then defers freeing the connection until the last of them is finalized.
  for (auto& [_, stmt] : cache_) sqlite3_finalize(stmt);
  cache_.clear();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Result<Database> Database::open(const std::string& path) {
  if (is_file_path(path)) ZV_CHECK(make_database_files_private(path));
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can return a handle even when opening fails; it holds the message and must still be
    // closed, so the text is copied first.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db != nullptr) sqlite3_close_v2(db);
    return make_error(message);
  }
  sqlite3_extended_result_codes(db, 1);
  return Database(db);
}

Status Database::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK) return make_error(last_error());
  return success();
}

Status Database::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : last_error();
    sqlite3_free(message);
    return make_error(text);
  }
  return success();
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    return make_error(last_error());
  }
  return Statement(stmt);
}

Result<Statement> Database::prepare_cached(std::string_view sql) {
  // The same SQL text gives the same handle each time, so two live Statements for it would disturb
  // each other: finish with one before asking for it again.
  if (auto it = cache_.find(sql); it != cache_.end()) return Statement(it->second, false);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, nullptr) != SQLITE_OK) {
    return make_error(last_error());
  }
  cache_.emplace(std::string(sql), stmt);
  return Statement(stmt, /*owned=*/false);
}

std::string Database::last_error() const {
  return db_ != nullptr ? sqlite3_errmsg(db_) : "";
}

}  // namespace zv::sqlite
