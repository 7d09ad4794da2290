/*
 * Starts a browser sign-in and exposes starting, polling and cancelling it as commands. A start
 * opens the loopback port, marks a fresh state as pending in the store, hands a callback server to
 * a thread the store keeps, and then opens the browser. It returns without waiting for the user;
 * the result reaches the interface later, through the event or a poll for the same state. The
 * store links the three commands: a newer start or a cancel changes the pending state, which the
 * running server checks.
 */
#include "core/auth/auth_commands.h"

#include <memory>
#include <utility>

#include "core/app/log.h"
#include "core/app/system_info.h"
#include "core/auth/loopback_socket.h"
#include "core/auth/product.h"
#include "core/auth/sign_in_address.h"

namespace zv {

BrowserAuthConfig BrowserAuthConfig::defaults() {
  SystemInfoSources system = process_system_info_sources();
  BrowserAuthConfig config;
  config.product_site = kProductSiteUrl;
  config.development_exchange_base = kDevelopmentExchangeBase;
  config.random = system_random_source();
  config.env = std::move(system.env);
  config.system_host_name = std::move(system.system_host_name);
  return config;
}

Json to_json(const AuthSessionInfo& info) {
  Json json = Json::object();
  json["url"] = info.url;
  json["state"] = info.state;
  json["port"] = info.port;
  return json;
}

Result<AuthSessionInfo> start_browser_auth(const std::string& mode, const std::string& site_url,
                                           const BrowserAuthConfig& config, BrowserAuthStore& store,
                                           UrlOpener& opener, EventSink& events,
                                           WindowActivator& window) {
  // The steps that can fail come before store.begin, so a failure here leaves a sign-in already in
  // progress untouched.
  ZV_TRY(LoopbackListener listener, open_loopback_listener());
  ZV_TRY(std::string state, make_random_token(config.random));
  // The verifier goes into the callback server's task; the browser address gets its S256 challenge
  // instead.
  ZV_TRY(std::string verifier, make_random_token(config.random));
  std::string challenge = code_challenge_s256(verifier);

  // Must come before run_server: the server ends as soon as its state is not the pending one.
  store.begin(state);

  std::string base = site_base(site_url, config.product_site);
  BrowserAddressParts parts;
  parts.site_base = base;
  parts.mode = sign_in_mode(mode);
  parts.port = listener.port;
  parts.state = state;
  parts.code_challenge = challenge;
  parts.device = device_name(config.env, config.system_host_name);

  AuthSessionInfo info{browser_address(parts), state, listener.port};
  CallbackServerTask task{std::move(listener), state, std::move(verifier),
                          exchange_url(base, config.development_exchange_base)};
  // std::function needs a copyable callable; the task holds a socket.
  auto shared_task = std::make_shared<CallbackServerTask>(std::move(task));
  // limits is copied because the thread can outlive config; the store, events and window are held
  // by reference and must outlive the thread. The task is moved out, so this body can run once.
  store.run_server([shared_task, limits = config.limits, &store, &events, &window] {
    run_callback_server(std::move(*shared_task), limits, store, events, window);
  });

  if (Status opened = opener.open(info.url); !opened.ok()) {
    // Not an error for the caller: the interface offers to open the address
    // again. The address itself is not logged (it carries the state).
    log_warning("browser sign-in: could not open the browser: " + opened.error().message);
  }
  return info;
}

void register_auth_commands(CommandTable& table, BrowserAuthStore& store, UrlOpener& opener,
                            EventSink& events, WindowActivator& window) {
  register_auth_commands(table, store, opener, events, window, BrowserAuthConfig::defaults());
}

void register_auth_commands(CommandTable& table, BrowserAuthStore& store, UrlOpener& opener,
                            EventSink& events, WindowActivator& window, BrowserAuthConfig config) {
  auto shared_config = std::make_shared<const BrowserAuthConfig>(std::move(config));

  table.add(
      "start_browser_auth", RunsOn::event_thread,
      [shared_config, &store, &opener, &events, &window](const Arguments& args) -> Result<Job> {
        ZV_TRY(std::string mode, args.text("mode"));
        ZV_TRY(std::string site_url, args.text("siteUrl"));
        // Holds copies of both arguments and a share of the config, so it does not depend on args
        // after this handler returns.
        return Job([=, &store, &opener, &events, &window]() -> Result<Json> {
          ZV_TRY(AuthSessionInfo info,
                 start_browser_auth(mode, site_url, *shared_config, store, opener, events, window));
          return to_json(info);
        });
      });

  table.add("poll_browser_auth", RunsOn::event_thread,
            [&store](const Arguments& args) -> Result<Job> {
              ZV_TRY(std::string state, args.text("state"));
              return Job([state, &store]() -> Result<Json> {
                // Null covers a sign-in still running, cancelled or unknown, and a result already
                // collected.
                std::optional<BrowserAuthResult> result = store.take(state);
                return result ? to_json(*result) : Json(nullptr);
              });
            });

  table.add("cancel_browser_auth", RunsOn::event_thread, [&store](const Arguments&) -> Result<Job> {
    return Job([&store]() -> Result<Json> {
      store.cancel();
      return Json(nullptr);
    });
  });
}

}  // namespace zv
