/*
 * Answers code exchanges on a local HTTP server the test controls. issue_code stores a code with
 * its challenge and token; a POST then reaches handle_exchange on a server thread, which waits
 * while held, uses up a planned failure, checks the request and spends the code. One mutex guards
 * the codes, counters and flags that the test and the handlers share.
 */
#include "tests/auth/test_gateway.h"

#include <stdexcept>

#include "core/app/json.h"
#include "core/auth/pkce.h"

namespace zv::test {

TestGateway::TestGateway() {
  server_.Post("/v1/auth/desktop-exchange",
               [this](const httplib::Request& request, httplib::Response& response) {
                 handle_exchange(request, response);
               });
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test gateway cannot bind");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

TestGateway::~TestGateway() {
  // A handler parked by hold() would keep the join below from ending, so it is let go first.
  release();
  // stop() is a no-op until the loop runs.
  while (!server_.is_running()) std::this_thread::yield();
  server_.stop();
  thread_.join();
}

std::string TestGateway::base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string TestGateway::issue_code(const std::string& challenge, const std::string& name) {
  std::lock_guard lock(mutex_);
  int id = ++next_id_;
  std::string code = "code-" + std::to_string(id) + "-Qx7";
  codes_[code] = IssuedCode{challenge, "tok-" + std::to_string(id) + "-S3cr3tV4lue", name};
  return code;
}

std::string TestGateway::token_for(const std::string& code) const {
  std::lock_guard lock(mutex_);
  auto it = codes_.find(code);
  return it == codes_.end() ? std::string() : it->second.token;
}

void TestGateway::fail_next(int status) {
  std::lock_guard lock(mutex_);
  fail_next_status_ = status;
}

void TestGateway::hold() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void TestGateway::release() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

int TestGateway::exchange_count() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

void TestGateway::handle_exchange(const httplib::Request& request, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  // Counted before the wait, so a test can see a held request arrive. The wait gives up the mutex,
  // so issue_code and release still work meanwhile.
  ++exchanges_;
  released_.wait(lock, [this] { return !holding_; });
  // Good for one request, and read after the hold, so fail_next also works on a request already
  // waiting. The code is left unspent.
  if (fail_next_status_ != 0) {
    response.status = fail_next_status_;
    fail_next_status_ = 0;
    response.set_content(R"({"error":"internal"})", "application/json");
    return;
  }
  auto reject = [&response](const char* why) {
    response.status = 400;
    response.set_content(Json{{"error", why}}.dump(), "application/json");
  };
  if (request.get_header_value("Content-Type") != "application/json") {
    return reject("content type");
  }
  // Parsing without exceptions turns bad JSON into a discarded value, which is no object and so
  // ends as malformed.
  Json body = Json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("code") || !body["code"].is_string() ||
      !body.contains("code_verifier") || !body["code_verifier"].is_string()) {
    return reject("malformed");
  }
  auto it = codes_.find(body["code"].get<std::string>());
  if (it == codes_.end() || it->second.used) return reject("unknown or used code");
  // A wrong verifier does not spend the code: used is set after this check, so the right verifier
  // can still follow.
  if (code_challenge_s256(body["code_verifier"].get<std::string>()) != it->second.challenge) {
    return reject("verifier does not match");
  }
  it->second.used = true;
  Json answer = Json::object();
  answer["token"] = it->second.token;
  answer["user"] = Json{{"name", it->second.name}};
  response.set_content(answer.dump(), "application/json");
}

}  // namespace zv::test
