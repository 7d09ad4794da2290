#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/app/arguments.h"
#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// The stored forms exchanged with the interface. Member names are the column
// names, in column order.

struct LocalProjectRecord {
  std::string path;
  std::string name;
  std::string stack;
  std::string git_branch;
  std::int64_t file_count = 0;
  std::string memory_notes;
  std::int64_t last_opened_at = 0;
};

struct LocalSessionRecord {
  std::string id;
  std::string title;
  std::optional<std::string> project_path;
  std::optional<std::string> project_name;
  std::string model_id;
  std::string reasoning_effort;
  std::string freedom;
  bool pinned = false;
  std::string plan_json;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t message_count = 0;  // Output only.
};

struct LocalMessageRecord {
  std::string id;
  std::string session_id;
  std::string role;
  std::string content;
  std::optional<std::string> model_id;
  std::optional<std::string> reasoning_effort;
  std::optional<std::string> route_meta_json;
  std::optional<std::string> error;
  std::int64_t created_at = 0;
};

// Decoders of record arguments: every required member present and of its
// type, or an error naming the command, the argument and the member.
Result<LocalProjectRecord> decode_project(const Arguments& args, std::string_view argument);
Result<LocalSessionRecord> decode_session(const Arguments& args, std::string_view argument);
Result<LocalMessageRecord> decode_message(const Arguments& args, std::string_view argument);

Json to_json(const LocalProjectRecord& record);
Json to_json(const LocalSessionRecord& record);
Json to_json(const LocalMessageRecord& record);

}  // namespace zv
