/*
 * Builds the complete HTTP answers that the callback server sends to the browser. The two error
 * answers share one plain-text builder, while the success answer wraps a fixed HTML page with
 * headers of its own. Nothing from the request is put into a response, so the code and state are
 * not echoed back.
 */
#include "core/auth/callback_responses.h"

#include <string_view>

namespace zv {
namespace {

std::string plain_text_response(std::string_view status, std::string_view body) {
  std::string response = "HTTP/1.1 ";
  response += status;
  response += "\r\nContent-Type: text/plain\r\nContent-Length: ";
  response += std::to_string(body.size());
  response += "\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

// Self-contained: the browser loads nothing else from anywhere. The script
// closes the tab where the browser allows it and otherwise leaves it open.
constexpr std::string_view kSuccessPage = R"html(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zelvorant Studio — Вход выполнен</title>
<style>
  html, body { height: 100%; margin: 0; }
  body {
    display: flex; align-items: center; justify-content: center;
    background: #141413; color: #ECEAE4;
    font-family: Inter, "Segoe UI", system-ui, -apple-system, sans-serif;
  }
  .card {
    box-sizing: border-box; width: calc(100% - 32px); max-width: 400px;
    padding: 36px 32px; border-radius: 16px; text-align: center;
    background: #1C1B19; border: 1px solid #2A2926;
    box-shadow: 0 24px 64px rgba(0, 0, 0, 0.45);
  }
  .keycap {
    position: relative; display: inline-flex; align-items: center; justify-content: center;
    width: 56px; height: 56px; border-radius: 14px;
    background: linear-gradient(180deg, #F4F2EC 0%, #DAD6CC 100%);
    box-shadow: inset 0 -4px 0 rgba(0, 0, 0, 0.14), 0 6px 18px rgba(0, 0, 0, 0.35);
    color: #141413; font-size: 26px; font-weight: 700;
  }
  .dot {
    position: absolute; top: 8px; right: 8px; width: 8px; height: 8px;
    border-radius: 50%; background: #E85D3F;
  }
  h1 { margin: 22px 0 10px; font-size: 21px; font-weight: 600; }
  p { margin: 0 0 20px; font-size: 14px; line-height: 1.55; color: #A9A59B; }
  .label {
    display: inline-block; padding: 6px 12px; border-radius: 999px;
    background: rgba(232, 93, 63, 0.12); color: #E85D3F;
    font-size: 12px; font-weight: 600; letter-spacing: 0.02em;
  }
</style>
</head>
<body>
<main class="card">
  <div class="keycap" aria-hidden="true">Z<span class="dot"></span></div>
  <h1>Вы вошли в Zelvorant Studio</h1>
  <p>Защищённая сессия (PKCE S256) передана в приложение. Можете закрыть эту вкладку.</p>
  <span class="label">Авторизация подтверждена</span>
</main>
<script>
  setTimeout(function () { try { window.close(); } catch (e) {} }, 1200);
</script>
</body>
</html>
)html";

}  // namespace

std::string no_content_response() {
  // A 204 has no body, so there is no length to announce; the blank line ends the response.
  return "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
}

// Covers a missing code, a state that does not match and a sign-in replaced during the exchange;
// the browser sees the same text for each.
std::string invalid_state_response() {
  return plain_text_response("400 Bad Request", "Invalid auth state");
}

std::string exchange_failed_response() {
  return plain_text_response("401 Unauthorized", "PKCE exchange failed");
}

const std::string& success_page() {
  // Built on first use and kept until exit; C++ makes this initialization thread-safe, which
  // matters as callback servers run on separate threads.
  static const std::string page(kSuccessPage);
  return page;
}

std::string signed_in_response() {
  const std::string& body = success_page();
  std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
  // The size is in bytes, as HTTP requires: the page's Cyrillic letters take two bytes each in
  // UTF-8, so a character count would cut it short.
  response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // The page's own address carries the code and state; these headers keep it out of Referer and
  // the response out of caches.
  response +=
      "Referrer-Policy: no-referrer\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  response += body;
  return response;
}

}  // namespace zv
