#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/app/command_table.h"
#include "core/app/environment.h"
#include "core/app/services.h"
#include "core/auth/browser_auth_store.h"
#include "core/auth/callback_server.h"
#include "core/auth/pkce.h"

namespace zv {

// What the browser sign-in takes from its surroundings. The defaults are the
// production values; tests shorten the limits and point the development
// exchange base at their own gateway.
struct BrowserAuthConfig {
  // Used when the caller's site address is empty.
  std::string product_site;
  // The exchange base for a site on this machine.
  std::string development_exchange_base;
  CallbackServerLimits limits;
  RandomSource random;
  EnvironmentLookup env;
  std::function<std::optional<std::string>()> system_host_name;

  // The production configuration.
  static BrowserAuthConfig defaults();
};

// What start_browser_auth returns: {"url", "state", "port"}.
struct AuthSessionInfo {
  std::string url;
  std::string state;
  std::uint16_t port = 0;
};

Json to_json(const AuthSessionInfo& info);

// Starts a browser sign-in: opens the loopback listener, makes the state and
// PKCE values, replaces any sign-in in progress, starts the callback server
// and opens the browser (whether that works is not checked).
Result<AuthSessionInfo> start_browser_auth(const std::string& mode, const std::string& site_url,
                                           const BrowserAuthConfig& config, BrowserAuthStore& store,
                                           UrlOpener& opener, EventSink& events,
                                           WindowActivator& window);

// Registers start_browser_auth, poll_browser_auth and cancel_browser_auth.
// The store, opener, events and window must outlive the table; callback
// servers call `events` and `window` from their own threads until
// store.shutdown() (or the store's destructor) has returned.
void register_auth_commands(CommandTable& table, BrowserAuthStore& store, UrlOpener& opener,
                            EventSink& events, WindowActivator& window);
void register_auth_commands(CommandTable& table, BrowserAuthStore& store, UrlOpener& opener,
                            EventSink& events, WindowActivator& window, BrowserAuthConfig config);

}  // namespace zv
