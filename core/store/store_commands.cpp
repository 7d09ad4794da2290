/*
 * Fills a command table with handlers that work in two stages. The outer lambda decodes the call's
 * arguments and returns a Job, and the Job later calls the store and yields the reply. A decoding
 * error leaves through ZV_TRY before a Job exists, so a malformed call does not touch the store.
 * Jobs own copies of their decoded arguments, because the argument object belongs to the first
 * stage and may be gone when the Job runs.
 */
#include "core/store/store_commands.h"

#include "core/store/local_store.h"

namespace zv {
namespace {

// Turns a Status into the command's null result.
Result<Json> to_null(Status status) {
  // A failed Status keeps its error; success has no data to report, so the page receives JSON
  // null.
  if (!status.ok()) return std::move(status).error();
  return Json(nullptr);
}

}  // namespace

void register_store_commands(CommandTable& table, LocalStore& store) {
  // The lambdas outlive this call and copy this pointer, so the store must live at least as long
  // as the table and any Job made from it.
  LocalStore* s = &store;
  constexpr auto on = RunsOn::event_thread;

  table.add("local_bootstrap", on,
            [s](const Arguments&) -> Result<Job> { return Job([s] { return s->bootstrap(); }); });
  table.add("local_list_sessions", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto project_path, args.optional_text("projectPath"));
    return Job([s, project_path] { return s->list_sessions(project_path); });
  });
  table.add("local_list_sessions_page", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto project_path, args.optional_text("projectPath"));
    ZV_TRY(auto after_json, args.optional_object("after"));
    ZV_TRY(auto limit, args.integer("limit"));
    // Stays empty when the call has no cursor object, and the store is handed that empty optional
    // as it is.
    std::optional<SessionCursor> after;
    if (after_json) {
      // The cursor's three fields are needed together: if one fails to decode, the whole call
      // fails and no partial cursor reaches the store.
      RecordReader cursor(args, "after", *after_json);
      ZV_TRY(bool pinned, cursor.boolean("pinned"));
      ZV_TRY(auto updated_at, cursor.integer("updated_at"));
      ZV_TRY(auto id, cursor.text("id"));
      after = SessionCursor{pinned, updated_at, std::move(id)};
    }
    return Job([s, project_path, after, limit] {
      return s->list_sessions_page(project_path, after, limit);
    });
  });
  table.add("local_search_messages", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto query, args.text("query"));
    ZV_TRY(auto limit, args.integer("limit"));
    return Job([s, query, limit] { return s->search_messages(query, limit); });
  });
  table.add("local_upsert_project", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto project, decode_project(args, "project"));
    // Unlike the other upserts, this one passes the store's own result back to the page instead of
    // null.
    return Job([s, project] { return s->upsert_project(project); });
  });
  table.add("local_remove_project", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto path, args.text("path"));
    return Job([s, path] { return to_null(s->remove_project(path)); });
  });
  table.add("local_upsert_session", on, [s](const Arguments& args) -> Result<Job> {
    // The record is decoded into its typed form here, in the first stage, so the Job works on a
    // complete session.
    ZV_TRY(auto session, decode_session(args, "session"));
    return Job([s, session] { return to_null(s->upsert_session(session)); });
  });
  table.add("local_delete_session", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto id, args.text("id"));
    return Job([s, id] { return to_null(s->delete_session(id)); });
  });
  table.add("local_toggle_pin_session", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto id, args.text("id"));
    // The return type is spelled out because the body returns both an error, from inside ZV_TRY,
    // and a plain Json, which the compiler cannot deduce as one type.
    return Job([s, id]() -> Result<Json> {
      ZV_TRY(bool pinned, s->toggle_pin_session(id));
      return Json(pinned);
    });
  });
  table.add("local_get_messages", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto session_id, args.text("sessionId"));
    return Job([s, session_id] { return s->get_messages(session_id); });
  });
  table.add("local_get_messages_page", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto session_id, args.text("sessionId"));
    ZV_TRY(auto before, args.optional_text("before"));
    ZV_TRY(auto limit, args.integer("limit"));
    return Job(
        [s, session_id, before, limit] { return s->get_messages_page(session_id, before, limit); });
  });
  table.add("local_save_message", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto message, decode_message(args, "message"));
    return Job([s, message] { return to_null(s->save_message(message)); });
  });
  table.add("local_set_kv", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto key, args.text("key"));
    ZV_TRY(auto value, args.text("value"));
    return Job([s, key, value] { return to_null(s->set_kv(key, value)); });
  });
  table.add("local_get_kv", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto key, args.text("key"));
    return Job([s, key]() -> Result<Json> {
      ZV_TRY(auto value, s->get_kv(key));
      // An empty optional becomes null while a stored empty string stays "", so the page can tell
      // a key without a value from an empty one.
      return value ? Json(*value) : Json(nullptr);
    });
  });
  // Attachments of sessions.
  table.add("local_list_session_attachments", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto session_id, args.text("sessionId"));
    return Job([s, session_id] { return s->list_session_attachments(session_id); });
  });
  table.add("local_set_session_attachments", on, [s](const Arguments& args) -> Result<Job> {
    ZV_TRY(auto session_id, args.text("sessionId"));
    // The list is decoded as a whole before the Job is made, and the Job hands it to the store in
    // a single call.
    ZV_TRY(auto paths, args.text_list("paths"));
    return Job(
        [s, session_id, paths] { return to_null(s->set_session_attachments(session_id, paths)); });
  });
}

}  // namespace zv
