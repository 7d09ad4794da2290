#include "core/transport/loopback_server.h"

#include <httplib.h>

#include <chrono>
#include <future>

#include "core/transport/access_token.h"
#include "core/transport/bridge_protocol.h"
#include "core/transport/request_checks.h"
#include "core/transport/serve_page.h"

namespace zv {

namespace {

// Each open event stream holds one server thread for as long as the page is
// open, besides the browser's ordinary connections.
constexpr std::size_t kServerThreads = 24;
// Large enough for a whole project file written through a command.
constexpr std::size_t kMaxRequestBody = std::size_t{64} * 1024 * 1024;
constexpr auto kEventKeepAlive = std::chrono::seconds(15);

std::optional<std::string_view> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  auto it = request.headers.find(name);
  return std::string_view(it->second);
}

void forbid(httplib::Response& response) {
  response.status = 403;
  response.set_content("Forbidden", "text/plain; charset=utf-8");
}

}  // namespace

LoopbackServer::LoopbackServer(Dispatcher& dispatcher, const AssetTable& assets, EventHub& events,
                               std::string token)
    : dispatcher_(dispatcher),
      assets_(assets),
      events_(events),
      token_(std::move(token)),
      server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::~LoopbackServer() {
  stop();
}

Result<std::unique_ptr<LoopbackServer>> LoopbackServer::create(Dispatcher& dispatcher,
                                                               const AssetTable& assets,
                                                               EventHub& events, int port) {
  ZV_TRY(std::string token, make_access_token());
  std::unique_ptr<LoopbackServer> server(
      new LoopbackServer(dispatcher, assets, events, std::move(token)));
  server->server_->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server->server_->set_payload_max_length(kMaxRequestBody);
  // Headers and body leave in separate writes; without this each reply waits
  // for the client's delayed acknowledgement.
  server->server_->set_tcp_nodelay(true);
  server->install_routes();
  if (port > 0) {
    if (!server->server_->bind_to_port("127.0.0.1", port)) {
      return make_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
  } else {
    port = server->server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return make_error("cannot listen on 127.0.0.1");
  }
  server->port_ = port;
  return server;
}

std::string LoopbackServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

Status LoopbackServer::run() {
  if (!server_->listen_after_bind()) return make_error("the loopback server stopped unexpectedly");
  return success();
}

void LoopbackServer::stop() {
  events_.close_all();
  if (server_) server_->stop();
}

void LoopbackServer::install_routes() {
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        std::string query_token = request.get_param_value("token");
        RequestFacts facts{
            .method = request.method,
            .host = header(request, "Host"),
            .origin = header(request, "Origin"),
            .cookie_header = header(request, "Cookie"),
            .query_token = request.has_param("token") ? std::optional<std::string_view>(query_token)
                                                      : std::nullopt,
        };
        switch (decide_access(facts, port_, token_)) {
          case Access::granted:
            return httplib::Server::HandlerResponse::Unhandled;
          case Access::exchange_token:
            // The redirect drops the token from the address bar and history.
            response.status = 303;
            response.set_header("Set-Cookie", session_cookie(token_));
            response.set_header("Location", "/");
            response.set_header("Cache-Control", "no-store");
            return httplib::Server::HandlerResponse::Handled;
          case Access::forbidden:
            break;
        }
        forbid(response);
        return httplib::Server::HandlerResponse::Handled;
      });

  server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
  });

  server_->Get(
      std::string(kServeBridgePath), [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-cache");
        response.set_content(std::string(serve_bridge_script()), "text/javascript; charset=utf-8");
      });

  server_->Post(std::string(kServeInvokePath),
                [this](const httplib::Request& request, httplib::Response& response) {
                  // A page of another site cannot send this content type without a
                  // preflight, which is never answered.
                  if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
                    forbid(response);
                    return;
                  }
                  Result<Json> result = [&]() -> Result<Json> {
                    ZV_TRY(InvokeRequest call, parse_invoke_request(request.body));
                    return dispatcher_.call(call.name, call.args);
                  }();
                  response.set_header("Cache-Control", "no-store");
                  response.set_content(encode_reply(result), "application/json; charset=utf-8");
                });

  server_->Get(std::string(kServeEventsPath),
               [this](const httplib::Request&, httplib::Response& response) {
                 auto subscription = events_.subscribe();
                 response.set_header("Cache-Control", "no-store");
                 response.set_chunked_content_provider(
                     "text/event-stream", [subscription](std::size_t, httplib::DataSink& sink) {
                       if (!sink.is_writable()) return false;
                       auto message = subscription->next(kEventKeepAlive);
                       std::string chunk;
                       if (message) {
                         chunk = "data: " + *message + "\n\n";
                       } else if (subscription->closed()) {
                         sink.done();
                         return true;
                       } else {
                         chunk = ": keep-alive\n\n";
                       }
                       return sink.write(chunk.data(), chunk.size());
                     });
               });

  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    auto path = asset_path_for_url_path(request.path);
    const EmbeddedAsset* asset = path ? assets_.find(*path) : nullptr;
    if (asset == nullptr) {
      response.status = 404;
      response.set_content("Not Found", "text/plain; charset=utf-8");
      return;
    }
    auto body = gunzip(asset->gzip_data, asset->gzip_size);
    if (!body) {
      response.status = 500;
      response.set_content(body.error().message, "text/plain; charset=utf-8");
      return;
    }
    response.set_header("Cache-Control", "no-cache");
    if (*path == "index.html") {
      response.set_content(inject_bridge_script(*body), asset->mime_type);
    } else {
      response.set_content(*body, asset->mime_type);
    }
  });
}

}  // namespace zv
