/*
 * Pins the loopback server's answers byte for byte, header order included, and checks that the
 * success page holds its required texts and colours and loads nothing from elsewhere.
 */
#include "core/auth/callback_responses.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(CallbackResponses, ErrorAnswersAreExact) {
  // Content-Length must match the body: 18 bytes for "Invalid auth state" and 20 for "PKCE
  // exchange failed". The 204 answer has no body and no length.
  EXPECT_EQ(no_content_response(), "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(invalid_state_response(),
            "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n"
            "Connection: close\r\n\r\nInvalid auth state");
  EXPECT_EQ(exchange_failed_response(),
            "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\nContent-Length: 20\r\n"
            "Connection: close\r\n\r\nPKCE exchange failed");
}

TEST(CallbackResponses, SuccessAnswerCarriesThePageWithItsHeadersInOrder) {
  const std::string& page = success_page();
  // size() counts bytes, as Content-Length requires; the page's Cyrillic letters take two bytes
  // each in UTF-8.
  EXPECT_EQ(signed_in_response(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                std::to_string(page.size()) +
                "\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n"
                "Connection: close\r\n\r\n" +
                page);
  // Each fragment may stand anywhere in the page; their order is not checked.
  for (const char* text :
       {"<html lang=\"ru\">", "<meta charset=\"utf-8\">",
        "<title>Zelvorant Studio — Вход выполнен</title>", "Вы вошли в Zelvorant Studio",
        "Защищённая сессия (PKCE S256) передана в приложение. Можете закрыть эту вкладку.",
        "Авторизация подтверждена", "#141413", "#1C1B19", "#E85D3F", "max-width: 400px",
        "window.close()", "1200"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // Self-contained: nothing is fetched from elsewhere.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);
}

}  // namespace
}  // namespace zv
