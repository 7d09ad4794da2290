/*
 * Sets up tests of the store's commands against a real database and builds the JSON records they
 * pass in. SetUp calls open_store, which opens the store, registers its commands on a new table
 * and puts a dispatcher over that table. Tests then go through call or call_error, so each request
 * takes the dispatcher's path to the store. A test can run open_store again, with another
 * protector if it likes, to see what the same file holds after a reopen.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/app/dispatcher.h"
#include "core/store/local_store.h"
#include "core/store/store_commands.h"
#include "tests/support/temp_dir.h"

namespace zv::testing {

// A protector with a fixed key, as a per-user key would be.
inline std::shared_ptr<SecretProtector> fixed_key_protector(std::uint8_t fill = 7) {
  return std::make_shared<AesGcmSecretProtector>([fill] {
    // One fill byte makes the whole key, so protectors built with equal fills hold equal keys, and
    // another fill acts as a changed key.
    SecretKey key{};
    key.fill(fill);
    return SecretKeys{key, {key}};
  });
}

// A real database file in a temporary folder, with the store commands
// registered on a real table and called through the dispatcher.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { open_store(); }

  void open_store(std::shared_ptr<SecretProtector> protector = fixed_key_protector()) {
    // The order matters: the dispatcher was built over the table and the store was registered on
    // it, so both go before the store. The old store is gone before the same path is opened again.
    dispatcher.reset();
    table = std::make_unique<CommandTable>();
    store.reset();
    // The clock reads now through this, so a test that changes the field moves the store's time
    // without reopening.
    auto opened = LocalStore::open(db_path(), std::move(protector), [this] { return now; });
    // A failure returns from open_store only and leaves dispatcher null, so a test that reopens
    // the store should check for fatal failures before calling commands.
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store = std::move(opened).value();
    register_store_commands(*table, *store);
    dispatcher = std::make_unique<Dispatcher>(*table, pool);
  }

  std::filesystem::path db_path() const { return dir.path() / "data/zelvorant-studio.db"; }

  Json call(const char* name, Json args = Json::object()) {
    auto result = dispatcher->call(name, args);
    EXPECT_TRUE(result.ok()) << name << ": " << result.error().message;
    // The failure above is not fatal, so the test goes on with a null Json.
    return result.ok() ? *result : Json();
  }
  std::string call_error(const char* name, Json args) {
    auto result = dispatcher->call(name, args);
    EXPECT_FALSE(result.ok()) << name << " unexpectedly succeeded";
    return result.ok() ? "" : result.error().message;
  }

  // Members are destroyed from the bottom up: the dispatcher goes before the pool it was given,
  // and the folder goes last, after the store using its file.
  TempDir dir;
  std::int64_t now = 1'700'000'000'000;
  WorkerPool pool;
  std::unique_ptr<CommandTable> table;
  std::unique_ptr<LocalStore> store;
  std::unique_ptr<Dispatcher> dispatcher;
};

inline Json project(const std::string& path, std::int64_t last_opened_at, std::string stack = "",
                    std::int64_t file_count = 0, std::string notes = "") {
  return Json{{"path", path},
              {"name", "name of " + path},
              {"stack", stack},
              {"git_branch", "main"},
              {"file_count", file_count},
              {"memory_notes", notes},
              {"last_opened_at", last_opened_at}};
}

// The default nullptr becomes a JSON null, a session without a project. One time fills both
// created_at and updated_at.
inline Json session(const std::string& id, std::int64_t updated_at, bool pinned = false,
                    Json project_path = nullptr) {
  return Json{{"id", id},
              {"title", "Session " + id},
              {"project_path", project_path},
              {"project_name", nullptr},
              {"model_id", "auto"},
              {"reasoning_effort", "auto"},
              {"freedom", "full"},
              {"pinned", pinned},
              {"plan_json", "[]"},
              {"created_at", updated_at},
              {"updated_at", updated_at},
              {"message_count", 0}};
}

inline Json message(const std::string& id, const std::string& session_id, std::int64_t created_at,
                    const std::string& role = "user", const std::string& content = "hello") {
  return Json{{"id", id},
              {"session_id", session_id},
              {"role", role},
              {"content", content},
              {"created_at", created_at}};
}

}  // namespace zv::testing
