/*
 * Runs an HTTP server on libmicrohttpd, with one event loop reading requests and separate threads
 * for commands and keep-alive ticks. Requests enter through on_request: begin vets the headers and
 * answers files and event streams at once, while posts first collect a body and then go to
 * exchange or start_call. A command's connection stays suspended until PendingCall::answer resumes
 * it, and on_request then sends the stored reply through finish_call. Calls and streams are
 * registered under registry_mutex, because libmicrohttpd needs suspended connections resumed
 * before MHD_stop_daemon; shut_down keeps that order.
 */
#include "core/transport/loopback_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <thread>

#include "core/app/log.h"
#include "core/transport/bridge_protocol.h"
#include "core/transport/request_checks.h"
#include "core/transport/serve_page.h"

namespace zv {

namespace {

// A session exchange carries one token; nothing near this size is legitimate.
constexpr std::size_t kMaxExchangeBody = 1024;
// Half the default idle_timeout_seconds of 30, so a quiet stream still carries traffic within that
// period.
constexpr auto kEventKeepAlive = std::chrono::seconds(15);
constexpr const char* kShuttingDownText = "the studio is shutting down";
// How long shutdown waits for the answers to calls still running to be sent.
constexpr auto kReplyFlushLimit = std::chrono::milliseconds(500);

// The view points into the connection's own header memory, so it is good only while the request
// lasts. An absent header gives nullopt, which callers treat differently from an empty value.
std::optional<std::string_view> header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

void add_common_headers(MHD_Response* response) {
  MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(response, "Content-Security-Policy", "frame-ancestors 'none'");
}

// Takes over the caller's reference to the response: the connection keeps its own once queued, so
// ours is dropped whether or not queueing worked. A null response becomes MHD_NO, which closes the
// connection, so callers can pass the result of copied_response unchecked.
MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  if (response == nullptr) return MHD_NO;
  add_common_headers(response);
  MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

// Copying lets callers pass a local string that dies when they return, while the daemon may still
// be sending. Returns null if the response cannot be made.
MHD_Response* copied_response(std::string_view body, const char* content_type,
                              const char* cache_control) {
  // The library copies the bytes; it only reads through the pointer.
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return nullptr;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, content_type);
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, cache_control);
  return response;
}

MHD_Result queue_text(MHD_Connection* connection, unsigned status, std::string_view text) {
  return queue(connection, status, copied_response(text, "text/plain; charset=utf-8", "no-store"));
}

// The whole value must be digits that fit 64 bits: "12" gives 12, while "12abc" stops at the "a"
// and gives nullopt, the same as no header. Such a request gets no early size check, so on_request
// counts the body against the cap as it arrives.
std::optional<std::uint64_t> declared_length(MHD_Connection* connection) {
  auto value = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (!value) return std::nullopt;
  std::uint64_t length = 0;
  auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
  return length;
}

// No Accept-Encoding header counts as no, and serve_file then sends the unpacked bytes.
bool accepts_gzip(MHD_Connection* connection) {
  auto value = header(connection, MHD_HTTP_HEADER_ACCEPT_ENCODING);
  return value && value->find("gzip") != std::string_view::npos;
}

// A command call whose connection waits, suspended, for the command's reply.
struct PendingCall {
  std::mutex mutex;
  MHD_Connection* connection = nullptr;
  bool answered = false;
  unsigned status = 0;
  std::string body;

  // The first answer wins; later ones (a command ending after shutdown) are
  // dropped. The connection is resumed under the lock, so shutdown cannot
  // stop the daemon while this call still holds it suspended.
  void answer(unsigned reply_status, std::string reply_body) {
    std::lock_guard lock(mutex);
    // Once answered, the connection may already be finished and freed, so a late answer must leave
    // before it reaches the resume below.
    if (answered) return;
    answered = true;
    status = reply_status;
    body = std::move(reply_body);
    // The resumed connection makes the daemon call on_request again, which sees context->call and
    // sends the stored status and body.
    MHD_resume_connection(connection);
  }
};

// One page's event stream. The connection is suspended while nothing is
// queued and resumed by the hub's waker or the keep-alive tick.
struct EventStream {
  // Guards the fields below between the daemon thread, which reads the stream, and the threads
  // that call wake.
  std::mutex mutex;
  MHD_Connection* connection = nullptr;
  std::shared_ptr<EventHub::Subscription> subscription;
  // Pairs each suspend with one resume: read_stream sets it just before suspending, and whoever
  // clears it is the one that resumes.
  bool suspended = false;
  bool keep_alive_due = false;
  // The frame being sent and how much of it has gone out; when offset equals the size, read_stream
  // fetches the next message.
  std::string pending;
  std::size_t offset = 0;

  void wake(bool keep_alive) {
    std::lock_guard lock(mutex);
    // Remembered even when the stream is not suspended, so the next read that finds no message
    // sends the keep-alive.
    if (keep_alive) keep_alive_due = true;
    if (suspended) {
      suspended = false;
      MHD_resume_connection(connection);
    }
  }
};

// What one request needs between the library's calls.
struct RequestContext {
  // Made by begin for posts that passed the checks, kept in the library's per-request pointer and
  // deleted in on_completed. Requests answered straight from begin never have one.
  Route route = Route::other;
  std::size_t body_cap = 0;
  std::string body;
  std::shared_ptr<PendingCall> call;
};

// Runs event-thread commands one at a time, off the thread that reads requests.
class CommandThread {
 public:
  CommandThread() : thread_([this] { run(); }) {}
  ~CommandThread() { stop(); }

  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // A task refused here is not lost to its client: its call was registered before shutdown
    // began, so the sweep in shut_down answers it with 503.
    if (stopping_) return;
    tasks_.push_back(std::move(task));
    wake_.notify_one();
  }

  // Drops what has not started; waits for the running task.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Tested before the queue, so stopping wins over waiting tasks.
      if (stopping_) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      // The task runs unlocked, so other threads can post or call stop while a slow command is
      // working.
      lock.unlock();
      task();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  // Declared last because the thread starts in the constructor and uses the mutex, condition and
  // queue at once; members are initialized in declaration order, so those must come first.
  std::thread thread_;
};

}  // namespace

struct LoopbackServer::Impl {
  Impl(Dispatcher& table_dispatcher, const AssetTable& asset_table, EventHub& event_hub,
       LoopbackLimits server_limits)
      : dispatcher(table_dispatcher),
        assets(asset_table),
        events(event_hub),
        limits(server_limits) {}

  // The dispatcher, assets and events are borrowed, so they must outlive the server.
  Dispatcher& dispatcher;
  const AssetTable& assets;
  EventHub& events;
  const LoopbackLimits limits;
  SessionKeys keys;
  MHD_Daemon* daemon = nullptr;
  int port = 0;
  CommandThread commands;

  // Calls and streams whose connections may be suspended; shutdown resumes
  // them all before it stops the daemon.
  std::mutex registry_mutex;
  bool stopping = false;
  // Until the reply has been sent (or the connection is gone).
  std::set<std::shared_ptr<PendingCall>> calls;
  std::condition_variable calls_done;
  std::set<std::shared_ptr<EventStream>> streams;

  // Guards only tick_stop and the ticker's sleep; it is separate from registry_mutex, which the
  // ticker takes while holding this one.
  std::mutex tick_mutex;
  std::condition_variable tick_wake;
  bool tick_stop = false;
  std::thread ticker;

  // The library calls this several times per request: first with a null request_cls, then once per
  // piece of body, then with a size of zero when the body is complete. A command call brings it
  // back once more after the resume. Returning MHD_YES without queueing a response means more is
  // to come, and MHD_NO closes the connection.
  static MHD_Result on_request(void* cls, MHD_Connection* connection, const char* url,
                               const char* method, const char* /*version*/, const char* upload_data,
                               std::size_t* upload_data_size, void** request_cls) {
    auto* self = static_cast<Impl*>(cls);
    auto* context = static_cast<RequestContext*>(*request_cls);
    if (context == nullptr) return self->begin(connection, url, method, request_cls);
    if (context->call) return self->finish_call(connection, *context);
    if (*upload_data_size != 0) {
      if (context->body.size() + *upload_data_size > context->body_cap) {
        // A chunked body past the cap: end the connection, keep nothing.
        context->body.clear();
        context->body.shrink_to_fit();
        return MHD_NO;
      }
      // The check above keeps needed within the cap. With a cap of 1024 and 600 bytes held in a
      // full buffer, a piece of 100 makes needed 700, and the reserve asks for min(1024, 1400),
      // which is 1024.
      std::size_t needed = context->body.size() + *upload_data_size;
      if (needed > context->body.capacity()) {
        // Grows as a string would, but never past the cap.
        context->body.reserve(std::min(context->body_cap, 2 * needed));
      }
      // Zeroing the size afterwards tells the library that the whole piece was taken; otherwise it
      // would offer the remainder again.
      context->body.append(upload_data, *upload_data_size);
      *upload_data_size = 0;
      return MHD_YES;
    }
    // Only session exchanges and invokes get this far: begin answers page files and events itself,
    // and request_allowed refuses Route::other.
    if (context->route == Route::session_exchange) return self->exchange(connection, *context);
    return self->start_call(connection, *context);
  }

  static void on_completed(void* cls, MHD_Connection* /*connection*/, void** request_cls,
                           MHD_RequestTerminationCode /*code*/) {
    // Runs when a request ends, well or badly. The context is null for requests that begin
    // answered, and the call is set only if start_call suspended the connection. Erasing the call
    // here is what lets shut_down stop waiting early.
    auto* context = static_cast<RequestContext*>(*request_cls);
    if (context != nullptr && context->call) {
      auto* self = static_cast<Impl*>(cls);
      std::lock_guard lock(self->registry_mutex);
      self->calls.erase(context->call);
      self->calls_done.notify_all();
    }
    delete context;
    *request_cls = nullptr;
  }

  // Headers are in, the body is not read yet: refused requests end here.
  MHD_Result begin(MHD_Connection* connection, const char* url, const char* method,
                   void** request_cls) {
    // The facts are views into the connection's headers and are used only within this call.
    RequestFacts facts{
        .route = route_for(method, url),
        .host = header(connection, MHD_HTTP_HEADER_HOST),
        .origin = header(connection, "Origin"),
        .content_type = header(connection, MHD_HTTP_HEADER_CONTENT_TYPE),
        .session_secret = header(connection, std::string(kSessionHeaderName).c_str()),
    };
    if (!request_allowed(facts, port, keys)) return queue_text(connection, 403, "Forbidden");
    // Routes that take no body have a cap of 0, so a page request that declares even one byte gets
    // 413.
    std::size_t cap = facts.route == Route::invoke             ? limits.max_command_body
                      : facts.route == Route::session_exchange ? kMaxExchangeBody
                                                               : 0;
    auto length = declared_length(connection);
    if (length && *length > cap) return queue_text(connection, 413, "Payload Too Large");
    if (facts.route == Route::page_file) return serve_file(connection, url);
    if (facts.route == Route::events) return open_stream(connection);
    auto* context = new RequestContext();
    context->route = facts.route;
    context->body_cap = cap;
    // The declared length has passed the cap check, so this reservation is bounded and the appends
    // need no regrowth.
    if (length) context->body.reserve(static_cast<std::size_t>(*length));
    *request_cls = context;
    return MHD_YES;
  }

  MHD_Result serve_file(MHD_Connection* connection, const char* url) {
    if (std::string_view(url) == kServeBridgePath) {
      std::string_view script = serve_bridge_script();
      return queue(connection, 200,
                   copied_response(script, "text/javascript; charset=utf-8", "no-cache"));
    }
    auto path = asset_path_for_url_path(url);
    // A URL that maps to no asset path skips the lookup and ends in the same 404 as an unknown
    // file.
    const EmbeddedAsset* asset = path ? assets.find(*path) : nullptr;
    if (asset == nullptr) return queue_text(connection, 404, "Not Found");
    // index.html is always unpacked, even for clients that take gzip, because the bridge script
    // tag has to be inserted into its text.
    if (*path != "index.html" && accepts_gzip(connection)) {
      // The packed bytes live as long as the program: sent as they are.
      MHD_Response* response = MHD_create_response_from_buffer(
          asset->gzip_size, const_cast<unsigned char*>(asset->gzip_data), MHD_RESPMEM_PERSISTENT);
      if (response == nullptr) return MHD_NO;
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, asset->mime_type);
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip");
      MHD_add_response_header(response, MHD_HTTP_HEADER_VARY, "Accept-Encoding");
      MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
      return queue(connection, 200, response);
    }
    auto body = gunzip(asset->gzip_data, asset->gzip_size);
    if (!body) return queue_text(connection, 500, body.error().message);
    std::string content = *path == "index.html" ? inject_bridge_script(*body) : std::move(*body);
    return queue(connection, 200, copied_response(content, asset->mime_type, "no-cache"));
  }

  // Three outcomes are kept apart: an error from the key store gives 500, an empty result means
  // the token was not accepted and gives 403, and a secret goes back as JSON. The reply is marked
  // no-store so the secret stays out of the browser cache.
  MHD_Result exchange(MHD_Connection* connection, RequestContext& context) {
    auto token = parse_session_exchange(context.body);
    if (!token.ok()) return queue_text(connection, 400, token.error().message);
    auto secret = keys.exchange(*token);
    if (!secret.ok()) return queue_text(connection, 500, secret.error().message);
    if (!secret->has_value()) {
      return queue_text(connection, 403, "this address was already used or is not valid");
    }
    std::string reply = dump_for_page(Json{{"secret", **secret}});
    return queue(connection, 200,
                 copied_response(reply, "application/json; charset=utf-8", "no-store"));
  }

  MHD_Result start_call(MHD_Connection* connection, RequestContext& context) {
    auto call = std::make_shared<PendingCall>();
    call->connection = connection;
    {
      std::lock_guard lock(registry_mutex);
      // The connection is not suspended yet, so the refusal can be queued directly.
      if (stopping) return queue_text(connection, 503, kShuttingDownText);
      calls.insert(call);
      // Suspended before anyone can answer, under the lock shutdown sweeps with.
      MHD_suspend_connection(connection);
    }
    // Shutdown may already have answered and resumed this connection, but on_request runs on this
    // same event-loop thread, so it cannot come back before the call is stored here.
    context.call = call;
    commands.post([this, call, body = std::move(context.body)] { run_call(call, body); });
    return MHD_YES;
  }

  // On the command thread: decode and dispatch. Event-thread commands run
  // here; worker commands reply later from the pool.
  void run_call(const std::shared_ptr<PendingCall>& call, const std::string& body) {
    // Holds its own reference to the call, so a worker can reply long after run_call has returned.
    // Failed commands also go out with status 200; the error travels inside the encoded reply,
    // where the page's invoke looks at its ok field.
    auto reply = [call](const Result<Json>& result) { call->answer(200, encode_reply(result)); };
    auto request = parse_invoke_request(body);
    if (!request.ok()) {
      reply(std::move(request).error());
      return;
    }
    try {
      dispatcher.dispatch(request->name, request->args, reply);
    } catch (const std::exception& e) {
      // If the command had already replied before it threw, this second answer is dropped by
      // PendingCall.
      reply(make_error(std::string("the command could not be started: ") + e.what()));
    }
  }

  MHD_Result finish_call(MHD_Connection* connection, RequestContext& context) {
    std::shared_ptr<PendingCall> call = context.call;
    // The answering thread resumes the connection while it still holds this mutex, so the daemon
    // may arrive here first and has to wait for it.
    std::lock_guard lock(call->mutex);
    // Status 200 always carries an encoded reply; the other status used, 503 at shutdown, carries
    // plain text.
    const char* type =
        call->status == 200 ? "application/json; charset=utf-8" : "text/plain; charset=utf-8";
    return queue(connection, call->status, copied_response(call->body, type, "no-store"));
  }

  MHD_Result open_stream(MHD_Connection* connection) {
    auto stream = std::make_shared<EventStream>();
    stream->connection = connection;
    {
      std::lock_guard lock(registry_mutex);
      if (stopping) return queue_text(connection, 503, kShuttingDownText);
      // Registered before the response exists, so the shutdown sweep can find it. The local
      // pointer keeps the use count above one, which stops the ticker from dropping the stream
      // meanwhile.
      streams.insert(stream);
    }
    stream->subscription = events.subscribe();
    // The stream owns its subscription, so a waker holding a strong pointer back to the stream
    // would form a cycle and keep both alive.
    std::weak_ptr<EventStream> weak = stream;
    stream->subscription->set_waker([weak] {
      if (auto live = weak.lock()) live->wake(false);
    });
    // The response carries a raw pointer, so a heap-allocated shared_ptr keeps the stream alive
    // for it. The library calls free_stream when the response is destroyed; if creation fails that
    // never happens, and the holder is freed by hand below.
    auto* holder = new std::shared_ptr<EventStream>(stream);
    MHD_Response* response = MHD_create_response_from_callback(
        MHD_SIZE_UNKNOWN, 4096, &Impl::read_stream, holder, &Impl::free_stream);
    if (response == nullptr) {
      free_stream(holder);
      return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/event-stream");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    return queue(connection, 200, response);
  }

  // The daemon calls this whenever the connection can take more bytes. It finishes the frame in
  // hand before fetching another, preferring a message, then the end of the stream, then a
  // keep-alive.
  static ssize_t read_stream(void* cls, std::uint64_t /*pos*/, char* buffer, std::size_t max) {
    EventStream& stream = **static_cast<std::shared_ptr<EventStream>*>(cls);
    std::lock_guard lock(stream.mutex);
    if (stream.offset == stream.pending.size()) {
      stream.pending.clear();
      stream.offset = 0;
      if (auto message = stream.subscription->try_next()) {
        stream.pending = "data: " + *message + "\n\n";
      } else if (stream.subscription->closed()) {
        return MHD_CONTENT_READER_END_OF_STREAM;
      } else if (stream.keep_alive_due) {
        // A line starting with a colon is a comment in the event-stream format, so the page
        // delivers nothing for it.
        stream.pending = ": keep-alive\n\n";
      } else {
        // Nothing to send: wait without polling until an event or a tick.
        stream.suspended = true;
        // Done under the stream's mutex: a waker that fires after try_next came back empty blocks
        // until here, then finds suspended set and resumes. Without the lock that event could wait
        // until the next tick.
        MHD_suspend_connection(stream.connection);
        return 0;
      }
      // A real message keeps the connection busy just as well, so it cancels a keep-alive that was
      // due.
      stream.keep_alive_due = false;
    }
    // A frame may take several calls: 5008 bytes with max at 4096 go out as 4096 and then 912.
    std::size_t size = std::min(max, stream.pending.size() - stream.offset);
    std::copy_n(stream.pending.data() + stream.offset, size, buffer);
    stream.offset += size;
    return static_cast<ssize_t>(size);
  }

  static void free_stream(void* cls) {
    auto* holder = static_cast<std::shared_ptr<EventStream>*>(cls);
    EventStream& stream = **holder;
    {
      // The connection is gone: nothing may resume it any more.
      std::lock_guard lock(stream.mutex);
      stream.suspended = false;
    }
    if (stream.subscription) {
      // Clearing the waker before closing keeps the subscription from calling back for a stream
      // that is ending.
      stream.subscription->set_waker(nullptr);
      stream.subscription->close();
    }
    delete holder;
  }

  void forget_stream_later() {
    // Streams whose response is gone hold only the registry's reference.
    std::lock_guard lock(registry_mutex);
    std::erase_if(streams, [](const auto& stream) { return stream.use_count() == 1; });
  }

  void tick() {
    std::unique_lock lock(tick_mutex);
    // Returns false when the 15 seconds pass and runs the body; returns true once tick_stop is set
    // and ends the thread, without waiting out the interval.
    while (!tick_wake.wait_for(lock, kEventKeepAlive, [this] { return tick_stop; })) {
      forget_stream_later();
      // Copied under the lock into a new vector (not assign() into an empty
      // one: GCC 12 at -O3 then reports a null dereference in the shared
      // pointers' destruction that cannot happen, and stops Release builds).
      const auto live = [this] {
        std::lock_guard registry(registry_mutex);
        return std::vector<std::shared_ptr<EventStream>>(streams.begin(), streams.end());
      }();
      // Woken from a copy, outside registry_mutex, so no stream's mutex is ever taken while the
      // registry is locked here.
      for (const auto& stream : live) stream->wake(true);
    }
  }

  void shut_down() {
    std::vector<std::shared_ptr<PendingCall>> waiting;
    std::vector<std::shared_ptr<EventStream>> open;
    {
      std::lock_guard lock(registry_mutex);
      // The first caller does the work; later calls return at once.
      if (stopping) return;
      stopping = true;
      waiting.assign(calls.begin(), calls.end());
      open.assign(streams.begin(), streams.end());
    }
    {
      std::lock_guard lock(tick_mutex);
      tick_stop = true;
    }
    tick_wake.notify_all();
    // Joined without holding tick_mutex, which the ticker needs back before it can leave its wait.
    if (ticker.joinable()) ticker.join();
    // Closed before the streams are woken, so a resumed stream finds its subscription closed and
    // ends instead of suspending again.
    events.close_all();
    for (auto& stream : open) stream->wake(false);
    // Waits for the command now running, whose own reply therefore wins over the 503 below. Calls
    // still queued or running on workers get the 503.
    commands.stop();
    for (auto& call : waiting) call->answer(503, kShuttingDownText);
    {
      // Let the answers go out before the connections close, within reason.
      std::unique_lock lock(registry_mutex);
      calls_done.wait_for(lock, kReplyFlushLimit, [this] { return calls.empty(); });
    }
    if (daemon != nullptr) MHD_stop_daemon(daemon);
    daemon = nullptr;
  }
};

Result<std::unique_ptr<LoopbackServer>> LoopbackServer::create(Dispatcher& dispatcher,
                                                               const AssetTable& assets,
                                                               EventHub& events, int port,
                                                               LoopbackLimits limits) {
  std::unique_ptr<LoopbackServer> server(new LoopbackServer());
  // The daemon and the ticker keep the address of this Impl, so it lives on the heap and stays put
  // when the server pointer is moved to the caller.
  server->impl_ = std::make_unique<Impl>(dispatcher, assets, events, limits);
  Impl& impl = *server->impl_;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Bind before anything can connect; the port is known once bound.
  impl.daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
      &Impl::on_request, &impl, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      limits.connection_memory, MHD_OPTION_CONNECTION_LIMIT, limits.max_connections,
      MHD_OPTION_CONNECTION_TIMEOUT, limits.idle_timeout_seconds, MHD_OPTION_LISTEN_BACKLOG_SIZE,
      1024U, MHD_OPTION_NOTIFY_COMPLETED, &Impl::on_completed, &impl, MHD_OPTION_END);
  // Returning here destroys the server, whose shutdown copes with a null daemon and a ticker that
  // was never started.
  if (impl.daemon == nullptr) {
    return make_error(port > 0 ? "cannot listen on 127.0.0.1:" + std::to_string(port)
                               : "cannot listen on 127.0.0.1");
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl.daemon, MHD_DAEMON_INFO_BIND_PORT);
  // With port 0 the system chose the port, so the bound one is read back; the Host and Origin
  // checks compare against it.
  impl.port = info != nullptr ? info->port : port;
  server->port_ = impl.port;
  impl.ticker = std::thread([&impl] { impl.tick(); });
  ZV_TRY(server->first_address_, server->new_address());
  return server;
}

LoopbackServer::~LoopbackServer() {
  stop();
}

Result<std::string> LoopbackServer::new_address() {
  ZV_TRY(std::string token, impl_->keys.new_address_token());
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token;
}

Status LoopbackServer::run() {
  std::unique_lock lock(run_mutex_);
  // The predicate makes run return at once if stop was called first, and ignores spurious wakeups.
  stopped_signal_.wait(lock, [this] { return stopped_; });
  return success();
}

void LoopbackServer::stop() {
  if (impl_) impl_->shut_down();
  {
    std::lock_guard lock(run_mutex_);
    // Set under the mutex so that run cannot test the flag, miss the notification and then sleep
    // forever.
    stopped_ = true;
  }
  stopped_signal_.notify_all();
}

}  // namespace zv
