#include "core/auth/code_exchange.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/app/json.h"

namespace zv {
namespace {

// A gateway answer for one token is small; anything far larger is not one.
constexpr std::size_t kMaxResponseBytes = 1 << 20;

struct Transfer {
  std::string body;
  bool too_large = false;
  const std::function<bool()>* abandoned = nullptr;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > kMaxResponseBytes) {
    transfer->too_large = true;
    return 0;  // Ends the transfer with a write error.
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int check_abandoned(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  return (transfer->abandoned != nullptr && *transfer->abandoned && (*transfer->abandoned)()) ? 1
                                                                                              : 0;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

Result<ExchangedToken> exchange_code(const ExchangeRequest& request) {
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return make_error("cannot create an HTTP client");
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"));
  if (!headers) return make_error("cannot create an HTTP client");

  Json payload = Json::object();
  payload["code"] = request.code;
  payload["code_verifier"] = request.verifier;
  const std::string body = payload.dump();

  Transfer transfer;
  transfer.abandoned = &request.abandoned;
  long timeout_ms = std::max<long>(1, static_cast<long>(request.timeout.count()));

  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeout_ms);
  // Signals cannot interrupt name resolution on the callback server's thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_abandoned);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

  CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    if (transfer.too_large) return make_error("response too large");
    if (code == CURLE_ABORTED_BY_CALLBACK) return make_error("exchange abandoned");
    return make_error(curl_easy_strerror(code));
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return make_error("HTTP " + std::to_string(status));

  // The body is not quoted in the error: it may carry secrets.
  Json response = Json::parse(transfer.body, nullptr, /*allow_exceptions=*/false);
  if (response.is_discarded()) return make_error("response is not JSON");
  ExchangedToken result;
  if (response.is_object()) {
    auto token = response.find("token");
    if (token != response.end() && token->is_string()) result.token = token->get<std::string>();
    auto user = response.find("user");
    if (user != response.end() && user->is_object()) {
      auto name = user->find("name");
      if (name != user->end() && name->is_string()) result.name = name->get<std::string>();
    }
  }
  if (result.token.empty()) return make_error("Empty token");
  return result;
}

}  // namespace zv
