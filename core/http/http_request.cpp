/*
 * Sets up a libcurl transfer from the given options and runs it on the calling thread. prepare
 * makes the handle and the header list, both owned by the request; perform then blocks until the
 * transfer ends, and status reads the answer from the same handle.
 */
#include "core/http/http_request.h"

#include <mutex>

namespace zv {

Result<HttpRequest> HttpRequest::prepare(const HttpRequestOptions& options) {
  static std::once_flag curl_ready;
  // call_once makes threads that arrive together wait until the global set-up is done, before any
  // of them creates a handle.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpRequest request;
  request.handle_.reset(curl_easy_init());
  if (!request.handle_) return make_error("cannot create an HTTP client");
  for (const std::string& line : options.headers) {
    curl_slist* longer = curl_slist_append(request.headers_.get(), line.c_str());
    if (longer == nullptr) return make_error("cannot create an HTTP client");
    // The list grows in place; only the first append makes a new head.
    if (!request.headers_) request.headers_.reset(longer);
  }

  CURL* handle = request.handle_.get();
  // libcurl copies the URL, but not the header list or the body. The list therefore stays in
  // headers_ for the life of the request, and the body stays with the caller.
  curl_easy_setopt(handle, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, request.headers_.get());
  if (options.post_body != nullptr) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, options.post_body->c_str());
    // With the size given, libcurl does not look for a terminating NUL, so a body may contain zero
    // bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(options.post_body->size()));
  }
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  // Signals cannot interrupt name resolution on a worker thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, options.on_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, options.body_user);
  if (options.on_progress != nullptr) {
    // libcurl leaves progress calls off by default; without this line the callback would never run
    // and could not abandon a transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, options.on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, options.progress_user);
  }
  return request;
}

CURLcode HttpRequest::perform() {
  return curl_easy_perform(handle_.get());
}

long HttpRequest::status() const {
  long status = 0;
  curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

}  // namespace zv
