#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/result.h"

namespace zv {

/** What an outgoing request sends and where its answer goes. */
struct HttpRequestOptions {
  std::string url;
  /** Header lines, e.g. "Content-Type: application/json". */
  std::vector<std::string> headers;
  /** The body of a POST; a GET when null. It must outlive `perform`. */
  const std::string* post_body = nullptr;
  curl_write_callback on_body = nullptr;
  void* body_user = nullptr;
  /** Called now and then during the transfer; a non-zero answer abandons it. */
  curl_xferinfo_callback on_progress = nullptr;
  void* progress_user = nullptr;
};

/**
 * One outgoing HTTP request through libcurl, with the options every request
 * of the studio shares set in one place: http and https only, certificates
 * and host names checked, and no signals, since requests run on worker
 * threads. Callers add their own time limits through `handle()`.
 */
class HttpRequest {
 public:
  static Result<HttpRequest> prepare(const HttpRequestOptions& options);

  /** The libcurl handle, for the caller's own options and for reading the status mid-transfer. */
  [[nodiscard]] CURL* handle() const { return handle_.get(); }

  CURLcode perform();

  /** The answer's status, or 0 before one arrived. */
  [[nodiscard]] long status() const;

 private:
  struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  HttpRequest() = default;

  std::unique_ptr<CURL, HandleDeleter> handle_;
  std::unique_ptr<curl_slist, HeaderListDeleter> headers_;
};

}  // namespace zv
