#pragma once

#include <string>

namespace zv {

// The whole responses of the callback server, headers and body. Each is
// written at once and the connection is closed after it.
std::string no_content_response();       // 204, for anything but /callback
std::string invalid_state_response();    // 400 "Invalid auth state"
std::string exchange_failed_response();  // 401 "PKCE exchange failed"
std::string signed_in_response();        // 200 with the success page

// The page the browser shows after a completed sign-in. It carries no token,
// code or state.
const std::string& success_page();

}  // namespace zv
