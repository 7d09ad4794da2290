/*
 * Runs each model server request on a detached thread and passes its answer on as events. start
 * registers a Run and launches drive, which performs the transfer; on_body tells the pieces, and
 * drive tells the end. Cancelling only sets a flag that the transfer's callbacks look at. mutex_
 * guards the registry and the thread count, while tell_mutex_ guards the telling of events, so a
 * slow event sink does not hold up start or cancel.
 */
#include "core/model_servers/model_server_requests.h"

#include <curl/curl.h>

#include <thread>
#include <utility>

#include "core/app/gateway_address.h"
#include "core/app/utf8.h"
#include "core/http/http_request.h"
#include "core/workspace/terminal.h"

namespace zv {

// Shared by the registry and the request's thread, so it survives removal from the registry. Other
// threads touch only cancelled, which is why it alone is atomic; pending, status and handle belong
// to the request's thread once it runs.
struct ModelServerRequests::Run {
  std::string id;
  ModelServerRequest request;
  EventSink* events = nullptr;
  std::atomic<bool> cancelled{false};
  // Bytes of a character whose end has not arrived yet.
  std::string pending;
  long status = 0;
  CURL* handle = nullptr;
  ModelServerRequests* owner = nullptr;
};

ModelServerRequests::~ModelServerRequests() {
  end_all();
}

Result<std::string> ModelServerRequests::start(ModelServerRequest request, EventSink& events) {
  ZV_TRY(std::string url, checked_gateway_url(request.url, "A model server"));
  if (request.method != "GET" && request.method != "POST") {
    return make_error("A model server request is GET or POST, not \"" + request.method + "\"");
  }
  auto run = std::make_shared<Run>();
  run->request = std::move(request);
  run->request.url = std::move(url);
  run->events = &events;
  run->owner = this;
  {
    // The closing check, the limit and the insertion share one lock, so two starts cannot both
    // take the last place and none slips in after end_all has marked the runs.
    std::lock_guard lock(mutex_);
    if (closing_) return make_error("The studio is closing");
    if (runs_.size() >= kMaxRunning) {
      return make_error("Too many model server requests at once (at most " +
                        std::to_string(kMaxRunning) + ")");
    }
    run->id = "srv-" + std::to_string(next_id_++);
    runs_.emplace(run->id, run);
    // Counted before the thread exists; otherwise end_all could see zero while a thread is about
    // to begin.
    ++threads_;
  }
  std::thread([this, run] { drive(run); }).detach();
  return run->id;
}

bool ModelServerRequests::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto found = runs_.find(id);
  if (found == runs_.end()) return false;
  found->second->cancelled = true;
  return true;
}

std::size_t ModelServerRequests::running() const {
  std::lock_guard lock(mutex_);
  return runs_.size();
}

void ModelServerRequests::end_all() {
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    for (auto& [id, run] : runs_) run->cancelled = true;
    idle_.wait_for(lock, kEndAllBound, [this] { return threads_ == 0; });
  }
  // tell holds this mutex during an emit, so end_all waits here for an event under way and later
  // ones are dropped, even from threads that outlast the bounded wait. An event sink must not call
  // end_all from within emit, as it would block on this same mutex.
  std::lock_guard tell_lock(tell_mutex_);
  telling_ = false;
}

void ModelServerRequests::tell(Run& run, std::string_view event, const Json& payload) {
  std::lock_guard lock(tell_mutex_);
  if (telling_) run.events->emit(event, payload);
}

namespace {

// Called by libcurl for each piece of the body; returning anything but the byte count ends the
// transfer. Network pieces can split a character: if C3 arrives without its A9, it stays in
// pending and goes out with the next piece.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* run = static_cast<ModelServerRequests::Run*>(user);
  const std::size_t bytes = size * count;
  if (run->cancelled) return 0;  // Ends the transfer with a write error.
  curl_easy_getinfo(run->handle, CURLINFO_RESPONSE_CODE, &run->status);
  run->pending.append(data, bytes);
  std::size_t whole = complete_utf8_prefix(run->pending);
  // Nothing is ready to tell, but the bytes were taken; returning 0 here would abort the transfer.
  if (whole == 0) return bytes;
  std::string text = to_valid_utf8(std::string_view(run->pending).substr(0, whole));
  run->pending.erase(0, whole);
  run->owner->tell_data(*run, text);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // libcurl also calls this while no data flows, so a cancel works on a silent server, where
  // on_body would not run.
  return static_cast<ModelServerRequests::Run*>(user)->cancelled ? 1 : 0;
}

}  // namespace

void ModelServerRequests::drive(const std::shared_ptr<Run>& run) {
  Json error = nullptr;
  const ModelServerRequest& request = run->request;
  std::vector<std::string> headers = {"Content-Type: application/json",
                                      "Accept: application/json, text/event-stream"};
  if (!request.api_key.empty()) headers.push_back("Authorization: Bearer " + request.api_key);
  Result<HttpRequest> prepared =
      HttpRequest::prepare({.url = request.url,
                            .headers = std::move(headers),
                            .post_body = request.method == "POST" ? &request.body : nullptr,
                            .on_body = on_body,
                            .body_user = run.get(),
                            .on_progress = on_progress,
                            .progress_user = run.get()});
  if (!prepared) {
    error = prepared.error().message;
  } else {
    HttpRequest& http = *prepared;
    run->handle = http.handle();
    curl_easy_setopt(http.handle(), CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(kConnectTimeout.count()));
    // No overall limit: a long reply streams as long as it takes; silence is
    // the page's to judge, and its stop cancels the request.
    CURLcode code = http.perform();
    run->status = http.status();
    // A cancelled transfer also ends with a curl error code, but that was asked for, so error
    // stays null and the cancelled field tells it.
    if (code != CURLE_OK && !run->cancelled) error = curl_easy_strerror(code);
    run->handle = nullptr;
  }
  // The body ended in the middle of a character; the leftover bytes are made valid and told before
  // the end event.
  if (!run->pending.empty() && !run->cancelled) tell_data(*run, to_valid_utf8(run->pending));
  {
    // Out of the registry before its end is told: a cancel that follows the
    // end event finds nothing to stop.
    std::lock_guard lock(mutex_);
    runs_.erase(run->id);
  }
  tell(*run, "model-server-end",
       Json{{"id", run->id},
            {"status", run->status},
            {"error", error},
            {"cancelled", run->cancelled.load()}});
  // Counted down only after the end event, so when end_all sees zero threads, every request has
  // finished telling.
  std::lock_guard lock(mutex_);
  --threads_;
  idle_.notify_all();
}

void ModelServerRequests::tell_data(Run& run, const std::string& text) {
  tell(run, "model-server-data", Json{{"id", run.id}, {"status", run.status}, {"text", text}});
}

ModelServerRequests& process_model_server_requests() {
  // Never destroyed: request threads may still use it while the process exits.
  static auto* requests = new ModelServerRequests();
  return *requests;
}

void end_all_model_server_requests() {
  process_model_server_requests().end_all();
}

}  // namespace zv
