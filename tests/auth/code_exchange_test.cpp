#include "core/auth/code_exchange.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <memory>
#include <thread>

namespace zv {
namespace {

// A gateway that answers every exchange with a fixed status and body.
class ScriptedGateway {
 public:
  ScriptedGateway(int status, std::string body) : status_(status), body_(std::move(body)) {
    server_.Post("/v1/auth/desktop-exchange",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   last_body_ = request.body;
                   last_content_type_ = request.get_header_value("Content-Type");
                   response.status = status_;
                   response.set_content(body_, "application/json");
                 });
    // Bound before the thread starts, so url() has its real port as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~ScriptedGateway() {
    // stop() is a no-op until the loop runs.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/v1/auth/desktop-exchange";
  }
  std::string last_body_;
  std::string last_content_type_;

 private:
  httplib::Server server_;
  int status_;
  std::string body_;
  int port_ = 0;
  std::thread thread_;
};

Result<ExchangedToken> exchange_at(const std::string& url) {
  ExchangeRequest request;
  request.url = url;
  request.code = "the-code";
  request.verifier = "the-verifier";
  request.timeout = std::chrono::seconds(5);
  return exchange_code(request);
}

TEST(CodeExchange, SendsCodeAndVerifierAsJsonAndReadsTokenAndName) {
  ScriptedGateway gateway(200, R"({"token":"t0k","user":{"name":"Анна","id":7}})");
  Result<ExchangedToken> result = exchange_at(gateway.url());
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->token, "t0k");
  EXPECT_EQ(result->name, "Анна");
  EXPECT_EQ(gateway.last_content_type_, "application/json");
  EXPECT_EQ(gateway.last_body_, R"({"code":"the-code","code_verifier":"the-verifier"})");
}

TEST(CodeExchange, AnswersThatAreNotATokenFail) {
  struct Case {
    int status;
    const char* body;
    const char* error;  // nullptr: succeeds
    const char* name;
  };
  // The last three rows succeed with an empty name: a user that is a string, a name that is a
  // number and a missing user don't spoil a good token. A token that is absent, empty or not a
  // string does fail, and so does a JSON array at the top.
  const Case cases[] = {
      {500, R"({"token":"t"})", "HTTP 500", ""},
      {404, "", "HTTP 404", ""},
      {302, "", "HTTP 302", ""},
      {200, "<html>", "response is not JSON", ""},
      {200, R"({"user":{"name":"x"}})", "Empty token", ""},
      {200, R"({"token":""})", "Empty token", ""},
      {200, R"({"token":42})", "Empty token", ""},
      {200, R"(["token"])", "Empty token", ""},
      {201, R"({"token":"t","user":"x"})", nullptr, ""},
      {200, R"({"token":"t","user":{"name":5}})", nullptr, ""},
      {200, R"({"token":"t"})", nullptr, ""},
  };
  for (const Case& c : cases) {
    ScriptedGateway gateway(c.status, c.body);
    Result<ExchangedToken> result = exchange_at(gateway.url());
    if (c.error == nullptr) {
      ASSERT_TRUE(result.ok()) << c.body << ": " << result.error().message;
      EXPECT_EQ(result->name, c.name) << c.body;
    } else {
      ASSERT_FALSE(result.ok()) << c.body;
      EXPECT_EQ(result.error().message, c.error) << c.body;
    }
  }
}

TEST(CodeExchange, NetworkFailuresAndOtherSchemesFail) {
  // Expects no listener on port 1, so the connection itself fails.
  EXPECT_FALSE(exchange_at("http://127.0.0.1:1/v1/auth/desktop-exchange").ok());
  EXPECT_FALSE(exchange_at("file:///etc/passwd").ok());
  EXPECT_FALSE(exchange_at("not a url").ok());
}

TEST(CodeExchange, AbandonedExchangeEndsEarly) {
  httplib::Server server;
  std::atomic<bool> stop{false};
  // Holds the answer back until stop is set, so the exchange cannot end by being answered.
  server.Post("/x", [&](const httplib::Request&, httplib::Response& response) {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    response.set_content("{}", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });

  ExchangeRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  request.timeout = std::chrono::seconds(30);
  request.abandoned = [] { return true; };
  Result<ExchangedToken> result = exchange_code(request);
  // EXPECT, not ASSERT: returning early would destroy a joinable thread, which ends the process.
  EXPECT_FALSE(result.ok());
  // Set before the join, which waits for the handler still looping on it.
  stop = true;
  // stop() is a no-op until the loop runs.
  while (!server.is_running()) std::this_thread::yield();
  server.stop();
  thread.join();
}

// A self-signed certificate for 127.0.0.1, made for the test.
struct SelfSigned {
  // The deleter is a function pointer, which unique_ptr can't default-construct, so it is named in
  // the initializer.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
};

SelfSigned make_self_signed() {
  SelfSigned made;
  made.key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  made.cert.reset(X509_new());
  X509* cert = made.cert.get();
  // Versions count from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // An issuer equal to the subject and, below, a signature by the certificate's own key make it
  // self-signed.
  X509_set_issuer_name(cert, name);
  X509_set_pubkey(cert, made.key.get());
  // Signed last, since the signature covers the fields set above.
  X509_sign(cert, made.key.get(), EVP_sha256());
  return made;
}

TEST(CodeExchange, AGatewayWithAnUntrustedCertificateIsRefused) {
  SelfSigned self_signed = make_self_signed();
  ASSERT_TRUE(self_signed.key && self_signed.cert);
  httplib::SSLServer server(self_signed.cert.get(), self_signed.key.get());
  ASSERT_TRUE(server.is_valid());
  std::atomic<int> served{0};
  server.Post("/v1/auth/desktop-exchange", [&](const httplib::Request&, httplib::Response& r) {
    ++served;
    r.set_content(R"({"token":"t"})", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });

  Result<ExchangedToken> result =
      exchange_at("https://127.0.0.1:" + std::to_string(port) + "/v1/auth/desktop-exchange");
  EXPECT_FALSE(result.ok());
  // The handler would have answered with a good token, so zero calls show that the connection was
  // given up before the code and verifier reached it.
  EXPECT_EQ(served, 0);
  // stop() is a no-op until the loop runs.
  while (!server.is_running()) std::this_thread::yield();
  server.stop();
  thread.join();
}

}  // namespace
}  // namespace zv
