// Requests to a model server over real HTTP on 127.0.0.1: the body told as
// events as it arrives, the bearer key, statuses, cancel and the bounds.
#include "core/model_servers/model_server_requests.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/arguments.h"
#include "core/model_servers/model_server_commands.h"
#include "tests/support/temp_dir.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

// Keeps every event; waits for the end of a request.
class RecordingSink final : public EventSink {
 public:
  // Requests go on after start() has returned, so events arrive while the test thread reads; the
  // mutex covers both sides. The name is copied because a string_view need not outlive the call.
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(event), payload});
    changed_.notify_all();
  }

  // The end event of `id`, waiting up to `limit`; null when it did not come.
  Json wait_end(const std::string& id, std::chrono::milliseconds limit = 10s) {
    std::unique_lock lock(mutex_);
    Json found = nullptr;
    // The condition scans the whole history, so an end that came before this call is found at
    // once, and a wake-up for another request's event goes back to waiting.
    changed_.wait_for(lock, limit, [&] {
      for (const auto& [name, payload] : events_) {
        // The name is tested first, so events of other kinds are not asked for an id.
        if (name == "model-server-end" && payload["id"] == id) found = payload;
      }
      return !found.is_null();
    });
    return found;
  }

  // The text of every data event of `id`, joined.
  std::string body(const std::string& id) {
    std::lock_guard lock(mutex_);
    std::string text;
    // Joined in order of arrival, so pieces cut anywhere add up to the body as the server sent it.
    for (const auto& [name, payload] : events_) {
      if (name == "model-server-data" && payload["id"] == id) {
        text += payload["text"].get<std::string>();
      }
    }
    return text;
  }

  int data_count(const std::string& id) {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [name, payload] : events_) {
      count += name == "model-server-data" && payload["id"] == id ? 1 : 0;
    }
    return count;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, Json>> events_;
};

// A small OpenAI-compatible server: a models list, a streamed completion in
// three pieces (one character split across two of them), a key check and a
// route that stays silent until the test ends.
class TestServer {
 public:
  TestServer() {
    server_.Get("/v1/models", [this](const httplib::Request& request, httplib::Response& response) {
      // Remembered before the key check, so a refused request can be inspected too.
      remember(request);
      // The whole header has to match. A missing one reads as an empty string and gets the 401 as
      // well.
      if (request.get_header_value("Authorization") != "Bearer sk-right") {
        response.status = 401;
        response.set_content(R"({"error":{"message":"bad key"}})", "application/json");
        return;
      }
      response.set_content(R"({"data":[{"id":"m1"}]})", "application/json");
    });
    server_.Post("/v1/chat/completions",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   remember(request);
                   response.set_chunked_content_provider(
                       "text/event-stream", [](std::size_t, httplib::DataSink& sink) {
                         // "Привет": the "и" (D0 B8) is split between two writes.
                         const std::string first = "data: {\"t\":\"Пр\xD0";
                         const std::string second = "\xB8вет\"}\n\n";
                         const std::string last = "data: [DONE]\n\n";
                         sink.write(first.data(), first.size());
                         // Gives the first piece time to leave on its own; without a pause the
                         // writes could reach the client as one read.
                         std::this_thread::sleep_for(30ms);
                         sink.write(second.data(), second.size());
                         sink.write(last.data(), last.size());
                         // Closes the chunked body; until then the client has to expect more.
                         sink.done();
                         return true;
                       });
                 });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain",
                                            [this](std::size_t, httplib::DataSink& sink) {
                                              // Occupies a server thread without writing a byte of
                                              // the body, so a client sees silence until the
                                              // destructor sets the flag.
                                              std::unique_lock lock(mutex_);
                                              released_.wait(lock, [this] { return released; });
                                              sink.done();
                                              return true;
                                            });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor waits until the loop runs, which is why the destructor can call stop()
    // straight away.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      // Set before stop() and join(): a handler still parked in /stall would keep the server's
      // thread from finishing. The flag changes under the mutex, so a handler about to wait cannot
      // miss it.
      released = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string last_authorization() {
    std::lock_guard lock(mutex_);
    return authorization_;
  }
  std::string last_body() {
    std::lock_guard lock(mutex_);
    return body_;
  }

 private:
  void remember(const httplib::Request& request) {
    // Written on server threads and read by the test, hence the lock. /stall does not come through
    // here, so the values are those of the latest models or completion request.
    std::lock_guard lock(mutex_);
    authorization_ = request.get_header_value("Authorization");
    body_ = request.body;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool released = false;
  std::string authorization_;
  std::string body_;
};

ModelServerRequest request(const std::string& url, const std::string& method = "GET",
                           const std::string& key = "") {
  // Filled in order: address, method, body, key. POST alone gets a body, and an empty key stands
  // for a request without one.
  return ModelServerRequest{url, method, method == "POST" ? R"({"stream":true})" : "", key};
}

TEST(ModelServerRequests, StreamsTheBodyWithTheKeyAndWholeCharacters) {
  TestServer server;
  // The sink is passed by reference and receives events after start() returns, so it is declared
  // before the requests and destroyed after them.
  RecordingSink sink;
  ModelServerRequests requests;
  auto id = requests.start(request(server.url("/v1/chat/completions"), "POST", "sk-right"), sink);
  ASSERT_TRUE(id.ok()) << id.error().message;
  Json end = sink.wait_end(*id);
  ASSERT_FALSE(end.is_null());
  EXPECT_EQ(end["status"], 200);
  EXPECT_TRUE(end["error"].is_null());
  EXPECT_FALSE(end["cancelled"].get<bool>());
  EXPECT_EQ(sink.body(*id), "data: {\"t\":\"Привет\"}\n\ndata: [DONE]\n\n");
  // The joined text would look the same if it came in one event at the end; the count shows that
  // it was told in pieces.
  EXPECT_GE(sink.data_count(*id), 2);
  EXPECT_EQ(server.last_authorization(), "Bearer sk-right");
  EXPECT_EQ(server.last_body(), R"({"stream":true})");
}

TEST(ModelServerRequests, WithoutAKeyNoAuthorizationAndTheRefusalArrivesWithItsBody) {
  TestServer server;
  RecordingSink sink;
  ModelServerRequests requests;
  auto id = requests.start(request(server.url("/v1/models")), sink);
  ASSERT_TRUE(id.ok());
  Json end = sink.wait_end(*id);
  // A 401 is an answer, not a failure: the status and body are passed on and error stays null.
  EXPECT_EQ(end["status"], 401);
  EXPECT_TRUE(end["error"].is_null());
  EXPECT_EQ(sink.body(*id), R"({"error":{"message":"bad key"}})");
  EXPECT_EQ(server.last_authorization(), "");
  // The same registry serves the next request, with the right key.
  auto again = requests.start(request(server.url("/v1/models"), "GET", "sk-right"), sink);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(sink.wait_end(*again)["status"], 200);
  EXPECT_EQ(sink.body(*again), R"({"data":[{"id":"m1"}]})");
}

TEST(ModelServerRequests, AnUnreachableServerEndsWithAnError) {
  RecordingSink sink;
  ModelServerRequests requests;
  // Port 9 on loopback: nothing listens there in the test environment.
  auto id = requests.start(request("http://127.0.0.1:9/v1/models"), sink);
  // start() accepts the request before the connection is tried, so the failure arrives in the end
  // event, with status 0 because no answer came.
  ASSERT_TRUE(id.ok());
  Json end = sink.wait_end(*id);
  EXPECT_EQ(end["status"], 0);
  ASSERT_TRUE(end["error"].is_string());
  EXPECT_FALSE(end["error"].get<std::string>().empty());
}

TEST(ModelServerRequests, CancelEndsASilentRequest) {
  TestServer server;
  RecordingSink sink;
  ModelServerRequests requests;
  auto id = requests.start(request(server.url("/stall")), sink);
  ASSERT_TRUE(id.ok());
  // Time for the request to reach the silent route, so the cancel meets one that is waiting for
  // data.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(requests.cancel(*id));
  Json end = sink.wait_end(*id, 5s);
  ASSERT_FALSE(end.is_null());
  EXPECT_TRUE(end["cancelled"].get<bool>());
  // A cancel is told by its own flag and not as an error.
  EXPECT_TRUE(end["error"].is_null());
  // Once ended, an id is treated like one that was not given out: cancel returns false.
  EXPECT_FALSE(requests.cancel(*id));
  EXPECT_FALSE(requests.cancel("srv-999"));
}

TEST(ModelServerRequests, RefusesBadAddressesAndMethods) {
  RecordingSink sink;
  ModelServerRequests requests;
  // In order: a foreign scheme, no host, a user and password in the address, no scheme, and a port
  // above 65535. start() itself refuses them, so there is no end event to wait for.
  for (const std::string url : {"ftp://127.0.0.1/v1", "http://", "http://user:pw@127.0.0.1/v1",
                                "127.0.0.1:8080", "http://127.0.0.1:99999/"}) {
    EXPECT_FALSE(requests.start(request(url), sink).ok()) << url;
  }
  // The address has an accepted form, so it is the method that is refused.
  EXPECT_FALSE(requests.start(request("http://127.0.0.1:9/", "DELETE"), sink).ok());
  // A refused request must not take one of the places.
  EXPECT_EQ(requests.running(), 0U);
}

TEST(ModelServerRequests, EightRunAtOnceTheNinthIsRefused) {
  TestServer server;
  RecordingSink sink;
  ModelServerRequests requests;
  std::vector<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    // The silent route keeps its request running, so the places stay taken for as long as the test
    // needs.
    auto id = requests.start(request(server.url("/stall")), sink);
    ASSERT_TRUE(id.ok()) << i;
    ids.push_back(*id);
  }
  auto ninth = requests.start(request(server.url("/stall")), sink);
  // Refused at once rather than queued behind the others.
  ASSERT_FALSE(ninth.ok());
  EXPECT_NE(ninth.error().message.find("at most 8"), std::string::npos);
  // One ended frees its place.
  ASSERT_TRUE(requests.cancel(ids[0]));
  // The cancel just asks for the end; the place is counted on after the end event has come.
  ASSERT_FALSE(sink.wait_end(ids[0], 5s).is_null());
  // Seven plus this one makes eight again, so end_all() below meets a full set of silent requests.
  EXPECT_TRUE(requests.start(request(server.url("/stall")), sink).ok());
  const auto before = std::chrono::steady_clock::now();
  requests.end_all();
  // The server is still holding its answers, so a quick return means the requests were cut off and
  // not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
  EXPECT_EQ(requests.running(), 0U);
  // Ending is final: with no request running and a good address, start() still refuses.
  EXPECT_FALSE(requests.start(request(server.url("/v1/models")), sink).ok());
}

// The command reads the key from the protected preferences itself, and only
// a model server's key.
TEST(ModelServerCommands, TheKeyComesFromTheStoreAndOnlyAModelServerKey) {
  TestServer server;
  RecordingSink sink;
  testing::TempDir dir;
  auto protector = std::make_shared<AesGcmSecretProtector>([] { return SecretKeys{}; });
  auto store = LocalStore::open(dir / "studio.db", protector);
  ASSERT_TRUE(store.ok()) << store.error().message;
  ASSERT_TRUE((*store)->set_kv("zv_secret_model_server_a", "sk-right").ok());
  // A second readable entry, so the refusal below rests on the key's name and not on a missing
  // value.
  ASSERT_TRUE((*store)->set_kv("auth_token", "account-token").ok());
  CommandTable table;
  register_model_server_commands(table, **store, sink);
  const Command* start = table.find("start_model_server_request");
  ASSERT_NE(start, nullptr);

  Json refused = {{"url", server.url("/v1/models")}, {"method", "GET"}, {"keyName", "auth_token"}};
  // Refused while the arguments are prepared, before there is a job to run, so the account's token
  // does not go to an address chosen by the caller.
  EXPECT_FALSE(start->prepare(Arguments("start_model_server_request", refused)).ok());

  Json args = {{"url", server.url("/v1/models")},
               {"method", "GET"},
               {"keyName", "zv_secret_model_server_a"}};
  auto job = start->prepare(Arguments("start_model_server_request", args));
  ASSERT_TRUE(job.ok());
  // Preparing checks the arguments; running the job starts the request and returns its id. The
  // answer then comes through the sink.
  auto started = (*job)();
  ASSERT_TRUE(started.ok()) << started.error().message;
  const std::string id = (*started)["id"].get<std::string>();
  EXPECT_EQ(sink.wait_end(id)["status"], 200);
  // The arguments held just the key's name, so the value in the header was read from the store.
  EXPECT_EQ(server.last_authorization(), "Bearer sk-right");

  // The page's snapshot of the preferences holds the account's token but no
  // model server's key.
  auto snapshot = (*store)->bootstrap();
  ASSERT_TRUE(snapshot.ok());
  // Shows that the snapshot does carry preferences, which gives the absence below its meaning.
  EXPECT_TRUE((*snapshot)["kv"].contains("auth_token"));
  EXPECT_FALSE((*snapshot)["kv"].contains("zv_secret_model_server_a"));
}

}  // namespace
}  // namespace zv
