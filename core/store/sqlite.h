#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv::sqlite {

// Thin owners of SQLite handles. Errors come back as the database's own text.

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt, bool owned = true) : stmt_(stmt), owned_(owned) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are 1-based, as in SQLite.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::string& text) {
    return bind(index, std::string_view(text));
  }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, const std::optional<std::string>& text);
  Statement& bind_null(int index);

  // One step: true when a row is ready, false when done; an error otherwise.
  Result<bool> step();
  // Steps to the end, discarding rows.
  Status run();

  std::string column_text(int index) const;
  std::optional<std::string> column_optional_text(int index) const;
  std::int64_t column_int(int index) const;
  bool column_is_null(int index) const;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  void release();
  sqlite3_stmt* stmt_ = nullptr;
  bool owned_ = true;  // Cached statements are reset, not finalized, when done.
};

class Database {
 public:
  Database() = default;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens for reading and writing, creating the file when missing.
  static Result<Database> open(const std::string& path);

  Status set_busy_timeout(int milliseconds);
  Status exec(const char* sql);
  Result<Statement> prepare(std::string_view sql);
  // A statement prepared once and kept on the connection; it is reset after
  // each use. A caller must not hold two statements of the same text at once.
  Result<Statement> prepare_cached(std::string_view sql);

  std::string last_error() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  void close();
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

}  // namespace zv::sqlite
