/*
 * Posts the authorization code and verifier as JSON and reads a token and an optional name from
 * the answer. libcurl drives the transfer and calls back into two functions here, one gathering
 * the body and one asking whether the sign-in is still wanted; both reach the same Transfer
 * through the user pointer. Failures come back as error results with a short reason, which the
 * callback server logs.
 */
#include "core/auth/code_exchange.h"

#include <algorithm>

#include "core/app/json.h"
#include "core/http/http_request.h"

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
  // Checked before appending, so the body stays within the limit: exactly 1048576 bytes pass, one
  // more ends the transfer.
  if (transfer->body.size() + bytes > kMaxResponseBytes) {
    transfer->too_large = true;
    return 0;  // Ends the transfer with a write error.
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int check_abandoned(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; an empty function counts
  // as not abandoned.
  return (transfer->abandoned != nullptr && *transfer->abandoned && (*transfer->abandoned)()) ? 1
                                                                                              : 0;
}

}  // namespace

Result<ExchangedToken> exchange_code(const ExchangeRequest& request) {
  Json payload = Json::object();
  payload["code"] = request.code;
  payload["code_verifier"] = request.verifier;
  const std::string body = payload.dump();

  // Passed by address, like body, so both must live until perform returns.
  Transfer transfer;
  transfer.abandoned = &request.abandoned;
  ZV_TRY(HttpRequest exchange, HttpRequest::prepare({.url = request.url,
                                                     .headers = {"Content-Type: application/json"},
                                                     .post_body = &body,
                                                     .on_body = collect_body,
                                                     .body_user = &transfer,
                                                     .on_progress = check_abandoned,
                                                     .progress_user = &transfer}));
  // Zero would mean no timeout to libcurl, and the caller's remaining time can be zero at its
  // deadline.
  long timeout_ms = std::max<long>(1, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(exchange.handle(), CURLOPT_TIMEOUT_MS, timeout_ms);

  CURLcode code = exchange.perform();
  if (code != CURLE_OK) {
    // Tested first because libcurl reports the stop in collect_body just as a write error.
    if (transfer.too_large) return make_error("response too large");
    if (code == CURLE_ABORTED_BY_CALLBACK) return make_error("exchange abandoned");
    return make_error(curl_easy_strerror(code));
  }
  long status = exchange.status();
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
  // Also reached when the JSON is not an object or token is missing or not a string; a missing
  // name stays empty and is accepted.
  if (result.token.empty()) return make_error("Empty token");
  return result;
}

}  // namespace zv
