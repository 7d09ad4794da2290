/*
 * Connects the page's commands to the registry of model server requests. Arguments are checked
 * while the job is being built, so a bad one is refused before any work; the job itself then reads
 * the key and starts or cancels the request. The store and the event sink are held by reference
 * and must outlive the table's jobs.
 */
#include "core/model_servers/model_server_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "core/model_servers/model_server_requests.h"

namespace zv {

void register_model_server_commands(CommandTable& table, LocalStore& store, EventSink& events) {
  // Answers at once with the request's id; the body and the end arrive as
  // events, so no worker waits on a slow server.
  table.add("start_model_server_request", RunsOn::worker,
            [&store, &events](const Arguments& args) -> Result<Job> {
              ModelServerRequest request;
              ZV_TRY(request.url, args.text("url"));
              ZV_TRY(request.method, args.text("method"));
              ZV_TRY(std::optional<std::string> body, args.optional_text("body"));
              ZV_TRY(std::optional<std::string> key_name, args.optional_text("keyName"));
              // Checked before the job exists, so a name outside the prefix never reaches the
              // store.
              if (key_name && !key_name->starts_with(kModelServerKeyPrefix)) {
                return args.invalid("keyName", "is not the key of a model server");
              }
              request.body = body.value_or("");
              return Job([&store, &events, request = std::move(request),
                          key_name = std::move(key_name)]() mutable -> Result<Json> {
                if (key_name) {
                  // The key goes from the store straight into the request; the page only ever
                  // supplies its name. A name with nothing stored gives an empty key, and the
                  // request then goes out without an Authorization header.
                  ZV_TRY(std::optional<std::string> key, store.get_kv(*key_name));
                  request.api_key = key.value_or("");
                }
                ZV_TRY(std::string id,
                       process_model_server_requests().start(std::move(request), events));
                return Json{{"id", std::move(id)}};
              });
            });

  table.add("cancel_model_server_request", RunsOn::worker,
            [](const Arguments& args) -> Result<Job> {
              ZV_TRY(std::string id, args.text("id"));
              return Job([id = std::move(id)]() -> Result<Json> {
                // An unknown or finished id is a plain false here, not an error.
                return Json(process_model_server_requests().cancel(id));
              });
            });
}

}  // namespace zv
