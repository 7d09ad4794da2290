#include "core/model_servers/model_server_requests.h"

#include <curl/curl.h>

#include <thread>
#include <utility>

#include "core/app/gateway_address.h"
#include "core/app/utf8.h"
#include "core/workspace/terminal.h"

namespace zv {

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

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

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
    std::lock_guard lock(mutex_);
    if (closing_) return make_error("The studio is closing");
    if (runs_.size() >= kMaxRunning) {
      return make_error("Too many model server requests at once (at most " +
                        std::to_string(kMaxRunning) + ")");
    }
    run->id = "srv-" + std::to_string(next_id_++);
    runs_.emplace(run->id, run);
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
  std::lock_guard tell_lock(tell_mutex_);
  telling_ = false;
}

void ModelServerRequests::tell(Run& run, std::string_view event, const Json& payload) {
  std::lock_guard lock(tell_mutex_);
  if (telling_) run.events->emit(event, payload);
}

namespace {

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* run = static_cast<ModelServerRequests::Run*>(user);
  const std::size_t bytes = size * count;
  if (run->cancelled) return 0;  // Ends the transfer with a write error.
  curl_easy_getinfo(run->handle, CURLINFO_RESPONSE_CODE, &run->status);
  run->pending.append(data, bytes);
  std::size_t whole = complete_utf8_prefix(run->pending);
  if (whole == 0) return bytes;
  std::string text = to_valid_utf8(std::string_view(run->pending).substr(0, whole));
  run->pending.erase(0, whole);
  run->owner->tell_data(*run, text);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<ModelServerRequests::Run*>(user)->cancelled ? 1 : 0;
}

}  // namespace

void ModelServerRequests::drive(const std::shared_ptr<Run>& run) {
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Json error = nullptr;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  const ModelServerRequest& request = run->request;
  std::string authorization =
      request.api_key.empty() ? "" : "Authorization: Bearer " + request.api_key;
  curl_slist* list = nullptr;
  for (const std::string& line :
       {std::string("Content-Type: application/json"),
        std::string("Accept: application/json, text/event-stream"), authorization}) {
    if (line.empty()) continue;
    curl_slist* longer = curl_slist_append(list, line.c_str());
    if (longer == nullptr) {
      curl_slist_free_all(list);
      list = nullptr;
      break;
    }
    list = longer;
  }
  headers.reset(list);
  if (!curl || !headers) {
    error = "cannot create an HTTP client";
  } else {
    CURL* handle = curl.get();
    run->handle = handle;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "POST") {
      curl_easy_setopt(handle, CURLOPT_POST, 1L);
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()));
    // No overall limit: a long reply streams as long as it takes; silence is
    // the page's to judge, and its stop cancels the request.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, run.get());
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, run.get());
    CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &run->status);
    if (code != CURLE_OK && !run->cancelled) error = curl_easy_strerror(code);
    run->handle = nullptr;
  }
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
