// The store's own cost over bare SQLite: the same statements run through
// LocalStore (locking, cached statements, records, JSON) and through the C API
// directly, on a database of 50 projects, 100 sessions and 100,000 messages.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace zv {
namespace {

std::shared_ptr<SecretProtector> bench_protector() {
  return std::make_shared<AesGcmSecretProtector>([] {
    SecretKey key{};
    key.fill(3);
    return SecretKeys{key, {key}};
  });
}

// The populated database, made once per process.
struct Fixture {
  std::filesystem::path dir;
  std::filesystem::path db;
  std::unique_ptr<LocalStore> store;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-bench-XXXXXX").string();
    // mkdtemp fills in the X characters in place and returns the folder it made.
    dir = ::mkdtemp(pattern.data());
    db = dir / "zelvorant-studio.db";
    // The store goes first because opening it creates the tables that the raw inserts need.
    store = std::move(LocalStore::open(db, bench_protector())).value();
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    // A single transaction spares a commit for each of the 100,150 rows.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int p = 0; p < 50; ++p) {
      // There is no column list, so the values must match the table's columns in number and order;
      // a schema change has to be repeated here. 1000 + p gives each project its own time, which
      // leaves no ties in the ordering.
      std::string sql = "INSERT INTO local_projects VALUES ('/work/project-" + std::to_string(p) +
                        "', 'project', 'TypeScript · React', 'main', 1200, '', " +
                        std::to_string(1000 + p) + ")";
      sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    }
    for (int s = 0; s < 100; ++s) {
      std::string id = "session-" + std::to_string(s);
      // s % 50 gives each project two sessions: sessions 3 and 53 both belong to project-3. s % 7
      // == 0 is written as 1 or 0 and pins 15 sessions, from 0 to 98.
      std::string sql = "INSERT INTO local_sessions VALUES ('" + id +
                        "', 'A session title', '/work/project-" + std::to_string(s % 50) +
                        "', 'project', 'auto', 'auto', 'full', " + std::to_string(s % 7 == 0) +
                        ", '[]', 1, " + std::to_string(2000 + s) + ")";
      sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
      for (int m = 0; m < 1000; ++m) {
        std::string msg = "INSERT INTO local_messages VALUES ('" + id + "-" + std::to_string(m) +
                          "', '" + id +
                          "', 'assistant', 'Some reply text of moderate length, "
                          "as a chat would have it.', 'auto', NULL, NULL, NULL, " +
                          std::to_string(m + 1) + ")";
        sqlite3_exec(raw, msg.c_str(), nullptr, nullptr, nullptr);
      }
    }
    // Committed before closing, as SQLite rolls back a transaction left open. This also frees the
    // write lock before the store saves its own settings below.
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    (void)store->set_kv("theme", "Dark");
    (void)store->set_kv("gateway_url", "https://gateway.example");
    (void)store->set_kv("auth_token", "token-value-of-typical-length-0123456789abcdef");
    (void)store->set_kv("cached_models", std::string(4000, 'm'));
  }
  ~Fixture() {
    // The store must release the database files before the folder is removed.
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

// All benchmarks share this one database, including the rows that BM_SaveMessage_Store adds to it.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Steps a bare statement to the end, touching every column as a caller would.
void drain(sqlite3_stmt* stmt, benchmark::State& state) {
  // The loop also ends when a step fails. sqlite3_reset then returns that step's error, so the one
  // check after the loop covers all rows.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
      } else {
        // Columns that are not integers are read as text. NULL comes back as a null pointer, which
        // cannot be given to std::string and becomes "".
        const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // SQLite's pointer is good only until the next step, so the copy is part of the cost a
        // real caller would pay.
        std::string text(raw != nullptr ? raw : "");
        benchmark::DoNotOptimize(text);
      }
    }
  }
  if (sqlite3_reset(stmt) != SQLITE_OK) state.SkipWithError("statement failed");
}

// Pinned sessions come first, then the latest: session-98, 91 and so on down to 0, followed by 99,
// 97, 96. The subquery counts messages for each row, and the limit of 100 just covers the sessions
// in the fixture.
constexpr const char* kSessions =
    "SELECT s.id, s.title, s.project_path, s.project_name, s.model_id, s.reasoning_effort, "
    "s.freedom, s.pinned, s.plan_json, s.created_at, s.updated_at, "
    "(SELECT COUNT(*) FROM local_messages m WHERE m.session_id = s.id) AS message_count "
    "FROM local_sessions s ORDER BY s.pinned DESC, s.updated_at DESC LIMIT 100";

void BM_Bootstrap_Store(benchmark::State& state) {
  auto& store = *fixture().store;
  for (auto _ : state) {
    auto snapshot = store.bootstrap();
    benchmark::DoNotOptimize(snapshot);
  }
}

void BM_Bootstrap_BareSql(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Calling fixture() here fills the database even when a filter selects this benchmark alone. The
  // connection is separate from the store's.
  sqlite3_open(fixture().db.c_str(), &db);
  const char* statements[] = {
      "SELECT path, name, stack, git_branch, file_count, memory_notes, last_opened_at "
      "FROM local_projects ORDER BY last_opened_at DESC LIMIT 50",
      kSessions,
      "SELECT key, value FROM local_kv",
      "SELECT COUNT(*) FROM local_projects",
      "SELECT COUNT(*) FROM local_sessions",
      "SELECT COUNT(*) FROM local_messages",
  };
  std::vector<sqlite3_stmt*> prepared;
  for (const char* sql : statements) {
    sqlite3_stmt* stmt = nullptr;
    // Prepared once outside the loop, so parsing the SQL is not timed. This matches the cached
    // statements on the store's side of the comparison.
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    prepared.push_back(stmt);
  }
  for (auto _ : state) {
    for (sqlite3_stmt* stmt : prepared) drain(stmt, state);
  }
  // Statements have to be finalized before sqlite3_close will accept the connection.
  for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
  sqlite3_close(db);
}

void BM_ListSessions_Store(benchmark::State& state) {
  auto& store = *fixture().store;
  for (auto _ : state) {
    auto sessions = store.list_sessions(std::nullopt);
    benchmark::DoNotOptimize(sessions);
  }
}

void BM_ListSessions_BareSql(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(fixture().db.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kSessions, -1, &stmt, nullptr);
  // drain resets the statement at its end, so the next iteration starts again from the first row.
  for (auto _ : state) drain(stmt, state);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

void BM_SaveMessage_Store(benchmark::State& state) {
  auto& store = *fixture().store;
  std::int64_t n = 0;
  for (auto _ : state) {
    // The record is moved into the store, so a new one is filled for each save. Building it is
    // therefore part of the measured time.
    LocalMessageRecord message;
    message.id = "bench-" + std::to_string(n++);
    message.session_id = "session-1";
    message.role = "user";
    message.content = "A message typed in the composer.";
    if (!store.save_message(std::move(message)).ok()) state.SkipWithError("save failed");
  }
  // Adds a messages-per-second figure beside the time per save.
  state.SetItemsProcessed(state.iterations());
}

// Benchmarks run in the order registered. Saving comes last because it adds messages to session-1,
// which would otherwise enlarge the counts that the reading benchmarks compute.
BENCHMARK(BM_Bootstrap_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bootstrap_BareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSessions_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSessions_BareSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMessage_Store)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
