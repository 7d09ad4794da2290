/*
 * Converts project, session and message records between the JSON of command arguments and the
 * structs. Each decoder fetches the named argument as an object, then reads it member by member
 * through a RecordReader, and the first failure ends the decoding with that error. The to_json
 * overloads go the other way under the same member names, so a member that travels both ways needs
 * a line in each direction.
 */
#include "core/store/records.h"

namespace zv {

Result<LocalProjectRecord> decode_project(const Arguments& args, std::string_view argument) {
  ZV_TRY(Json object, args.object(argument));
  RecordReader in(args, argument, object);
  LocalProjectRecord record;
  // The record is filled in place, but a failure part-way returns the error alone, so a caller
  // never sees a half-filled record.
  ZV_TRY(record.path, in.text("path"));
  ZV_TRY(record.name, in.text("name"));
  ZV_TRY(record.stack, in.text("stack"));
  ZV_TRY(record.git_branch, in.text("git_branch"));
  ZV_TRY(record.file_count, in.integer("file_count"));
  ZV_TRY(record.memory_notes, in.text("memory_notes"));
  ZV_TRY(record.last_opened_at, in.integer("last_opened_at"));
  return record;
}

Result<LocalSessionRecord> decode_session(const Arguments& args, std::string_view argument) {
  ZV_TRY(Json object, args.object(argument));
  RecordReader in(args, argument, object);
  LocalSessionRecord record;
  ZV_TRY(record.id, in.text("id"));
  ZV_TRY(record.title, in.text("title"));
  // These two can be nullopt, which is kept apart from an empty string and matches the nullable
  // columns of local_sessions.
  ZV_TRY(record.project_path, in.optional_text("project_path"));
  ZV_TRY(record.project_name, in.optional_text("project_name"));
  ZV_TRY(record.model_id, in.text("model_id"));
  ZV_TRY(record.reasoning_effort, in.text("reasoning_effort"));
  ZV_TRY(record.freedom, in.text("freedom"));
  ZV_TRY(record.pinned, in.boolean("pinned"));
  ZV_TRY(record.plan_json, in.text("plan_json"));
  ZV_TRY(record.created_at, in.integer("created_at"));
  ZV_TRY(record.updated_at, in.integer("updated_at"));
  // message_count is computed by the store; a value sent with the record is ignored.
  return record;
}

Result<LocalMessageRecord> decode_message(const Arguments& args, std::string_view argument) {
  ZV_TRY(Json object, args.object(argument));
  RecordReader in(args, argument, object);
  LocalMessageRecord record;
  ZV_TRY(record.id, in.text("id"));
  ZV_TRY(record.session_id, in.text("session_id"));
  ZV_TRY(record.role, in.text("role"));
  ZV_TRY(record.content, in.text("content"));
  // The members up to here are required, while the next four may be nullopt, like their nullable
  // columns in local_messages.
  ZV_TRY(record.model_id, in.optional_text("model_id"));
  ZV_TRY(record.reasoning_effort, in.optional_text("reasoning_effort"));
  ZV_TRY(record.route_meta_json, in.optional_text("route_meta_json"));
  ZV_TRY(record.error, in.optional_text("error"));
  ZV_TRY(record.created_at, in.integer("created_at"));
  return record;
}

namespace {
// Keeps an absent text apart from an empty one: nullopt becomes JSON null and "" stays "". The
// member is written either way, so the key is present in the output even without a value.
Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}
}  // namespace

Json to_json(const LocalProjectRecord& r) {
  Json j = Json::object();
  j["path"] = r.path;
  j["name"] = r.name;
  j["stack"] = r.stack;
  j["git_branch"] = r.git_branch;
  j["file_count"] = r.file_count;
  j["memory_notes"] = r.memory_notes;
  j["last_opened_at"] = r.last_opened_at;
  return j;
}

Json to_json(const LocalSessionRecord& r) {
  Json j = Json::object();
  j["id"] = r.id;
  j["title"] = r.title;
  j["project_path"] = optional_json(r.project_path);
  j["project_name"] = optional_json(r.project_name);
  j["model_id"] = r.model_id;
  j["reasoning_effort"] = r.reasoning_effort;
  j["freedom"] = r.freedom;
  j["pinned"] = r.pinned;
  j["plan_json"] = r.plan_json;
  j["created_at"] = r.created_at;
  j["updated_at"] = r.updated_at;
  // Written although decode_session does not read it: a freshly decoded record carries 0 here
  // until something else sets the count.
  j["message_count"] = r.message_count;
  return j;
}

Json to_json(const LocalMessageRecord& r) {
  Json j = Json::object();
  j["id"] = r.id;
  j["session_id"] = r.session_id;
  j["role"] = r.role;
  j["content"] = r.content;
  j["model_id"] = optional_json(r.model_id);
  j["reasoning_effort"] = optional_json(r.reasoning_effort);
  j["route_meta_json"] = optional_json(r.route_meta_json);
  j["error"] = optional_json(r.error);
  j["created_at"] = r.created_at;
  return j;
}

}  // namespace zv
