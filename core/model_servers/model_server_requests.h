#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"
#include "core/app/services.h"

namespace zv {

// One request to a model server the user added (an OpenAI-compatible API).
// The key is a secret: it is sent as a bearer token and never logged or told.
struct ModelServerRequest {
  std::string url;      // http(s) with a host, checked by start()
  std::string method;   // "GET" or "POST"
  std::string body;     // sent as JSON with a POST
  std::string api_key;  // empty: no Authorization header
};

// Requests to the user's model servers, made by the core so that the page's
// origin rules (CORS) and the services that refuse browser origins do not
// stand in the way, and so that the key never has to reach the page. Each
// request runs on a thread of its own and tells its answer through events:
//   "model-server-data" {id, status, text}  a piece of the body as it arrived
//                                           (whole UTF-8 characters only)
//   "model-server-end"  {id, status, error, cancelled}
// `status` is the HTTP status (0 before or without an answer); `error` is the
// transfer's failure text, null when the body arrived whole.
class ModelServerRequests {
 public:
  // More requests than this at once are refused: a page gone wrong cannot
  // make the core open connections without end.
  static constexpr std::size_t kMaxRunning = 8;
  static constexpr std::chrono::milliseconds kConnectTimeout{15000};
  // How long end_all waits for the running requests to notice their cancel.
  static constexpr std::chrono::milliseconds kEndAllBound{2500};

  ModelServerRequests() = default;
  ModelServerRequests(const ModelServerRequests&) = delete;
  ModelServerRequests& operator=(const ModelServerRequests&) = delete;
  ~ModelServerRequests();

  // Checks the request and starts it; answers at once with its id. `events`
  // must outlive the request or end_all.
  Result<std::string> start(ModelServerRequest request, EventSink& events);
  // Asks a request to stop; false when no request with this id is running.
  bool cancel(const std::string& id);
  // Cancels every request and waits (bounded) for them; later starts are
  // refused and no event is told after it returns.
  void end_all();
  std::size_t running() const;

  struct Run;
  // Tells a piece of a request's body (used by the transfer's callback).
  void tell_data(Run& run, const std::string& text);

 private:
  void drive(const std::shared_ptr<Run>& run);
  void tell(Run& run, std::string_view event, const Json& payload);

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::map<std::string, std::shared_ptr<Run>> runs_;
  std::uint64_t next_id_ = 1;
  // Request threads not yet finished (a request leaves runs_ just before its end is told).
  std::size_t threads_ = 0;
  bool closing_ = false;
  std::mutex tell_mutex_;
  bool telling_ = true;
};

// The studio's one registry; lives as long as the process.
ModelServerRequests& process_model_server_requests();

// See ModelServerRequests::end_all, for the studio's exit.
void end_all_model_server_requests();

}  // namespace zv
