// The message search over 200,000 stored messages in 2,000 sessions: a rare
// word, a common word (in one message of ten), a prefix of two words, and
// nothing found. Messages are written through the store's own schema, so the
// index is kept by its triggers as in the studio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/store/local_store.h"

namespace zv {
namespace {

// 2,000 sessions of 100 messages make the 200,000 rows.
constexpr int kSessions = 2000;
constexpr int kMessagesPerSession = 100;

// None of the searched words "редкостный", "миграция" and "отсутствует" is in this list, so the
// number of matches is set by the insert loop and not by chance. "функция" is here for the second
// prefix of the two-word query.
const char* const kWords[] = {"функция", "компонент", "render", "state", "запрос", "ответ",
                              "ошибка",  "тест",      "модуль", "файл",  "сборка", "проект",
                              "import",  "export",    "class",  "const", "async",  "await"};

struct SearchFixture {
  std::filesystem::path dir;
  std::unique_ptr<LocalStore> store;

  SearchFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zv-search-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    dir = ::mkdtemp(pattern.data());
    auto db = dir / "zelvorant-studio.db";
    auto protector = std::make_shared<AesGcmSecretProtector>([] {
      SecretKey key{};
      key.fill(3);
      return SecretKeys{key, {key}};
    });
    // Opened before the raw connection, because this creates the tables and triggers that the
    // inserts below depend on.
    store = std::move(LocalStore::open(db, protector)).value();
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    // One transaction for all rows; otherwise each insert would commit separately and filling the
    // database would take far longer.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* session = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_sessions (id, title, created_at, updated_at) "
                       "VALUES (?1, 'Задача', 1, ?2)",
                       -1, &session, nullptr);
    sqlite3_stmt* message = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_messages (id, session_id, role, content, created_at) "
                       "VALUES (?1, ?2, 'assistant', ?3, ?4)",
                       -1, &message, nullptr);
    unsigned seed = 7;
    for (int s = 0; s < kSessions; ++s) {
      std::string sid = "session-" + std::to_string(s);
      sqlite3_bind_text(session, 1, sid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(session, 2, 1000 + s);
      sqlite3_step(session);
      // A statement has to be reset before it can be bound and stepped again.
      sqlite3_reset(session);
      for (int m = 0; m < kMessagesPerSession; ++m) {
        std::string text;
        for (int w = 0; w < 40; ++w) {
          // The fixed seed gives the same text in every run. Unsigned overflow wraps by
          // definition, and the upper bits are used because the low bits of such a generator
          // repeat quickly.
          seed = seed * 1103515245u + 12345u;
          text += kWords[(seed >> 16) % std::size(kWords)];
          text += ' ';
        }
        int at = s * kMessagesPerSession + m;
        // `at` runs from 0 to 199,999, so 20,000 messages get this word, ten in every session.
        if (at % 10 == 0) text += "миграция ";
        // Matches 7, 50,007, 100,007 and 150,007: four messages, in sessions 0, 500, 1000 and
        // 1500.
        if (at % 50'000 == 7) text += "редкостный ";
        std::string mid = sid + "-" + std::to_string(m);
        sqlite3_bind_text(message, 1, mid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(message, 2, sid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(message, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(message, 4, m + 1);
        sqlite3_step(message);
        sqlite3_reset(message);
      }
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(session);
    sqlite3_finalize(message);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  ~SearchFixture() {
    // The store lets go of the database before its folder is deleted. The error code overload
    // keeps a failed removal from throwing out of a destructor.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Built on the first call and shared by the four searches, so the rows are written once.
SearchFixture& fixture() {
  static SearchFixture instance;
  return instance;
}

void search(benchmark::State& state, const char* query) {
  // Fetching the fixture before the loop keeps its construction out of the timing.
  LocalStore& store = *fixture().store;
  std::size_t found = 0;
  for (auto _ : state) {
    auto result = store.search_messages(query, 30);
    found = result.ok() ? result->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["sessions_found"] = static_cast<double>(found);
}

BENCHMARK_CAPTURE(search, rare_word, "редкостный")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, word_in_one_message_of_ten, "миграция")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, two_word_prefixes, "миграц функц")->Unit(benchmark::kMillisecond);
// This word occurs in no message, so the search has to come back empty.
BENCHMARK_CAPTURE(search, nothing_found, "отсутствует")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv

BENCHMARK_MAIN();
