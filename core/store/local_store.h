#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/app/json.h"
#include "core/app/result.h"
#include "core/store/records.h"
#include "core/store/secret_protector.h"
#include "core/store/sqlite.h"

namespace zv {

// Milliseconds since the Unix epoch.
using Clock = std::function<std::int64_t()>;
std::int64_t system_now_ms();

// The studio's local database: one connection behind one lock, held for the
// whole of each operation. Each statement stands alone (no transactions), so
// a failed operation keeps what its earlier statements did.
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
  Result<Json> upsert_project(LocalProjectRecord project);
  Status remove_project(const std::string& path);
  Status upsert_session(LocalSessionRecord session);
  Status delete_session(const std::string& id);
  Result<bool> toggle_pin_session(const std::string& id);
  Result<Json> get_messages(const std::string& session_id);
  Status save_message(LocalMessageRecord message);
  Status set_kv(const std::string& key, const std::string& value);
  Result<std::optional<std::string>> get_kv(const std::string& key);

 private:
  LocalStore(std::filesystem::path path, sqlite::Database db,
             std::shared_ptr<SecretProtector> protector, Clock clock);

  // Runs `body` under the lock. An operation that ended abnormally while
  // holding the lock leaves the store refusing further work ("Блокировка БД"),
  // since its state can no longer be trusted.
  template <typename Body>
  auto locked(Body&& body) -> decltype(body());

  Result<Json> query_sessions(const std::optional<std::string>& project_path);
  std::string read_kv_value(const std::string& key, const std::string& stored,
                            std::optional<std::string>* migrate_to);
  std::int64_t count_rows(const char* sql);

  const std::filesystem::path path_;
  sqlite::Database db_;
  std::shared_ptr<SecretProtector> protector_;
  Clock clock_;
  std::mutex mutex_;
  bool poisoned_ = false;
};

}  // namespace zv
