#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zv::test {

// The gateway's exchange endpoint, served over real HTTP on 127.0.0.1. It
// behaves as the real one must: a code is issued for one challenge, accepted
// once, and only with the verifier whose SHA-256 is that challenge.
class TestGateway {
 public:
  TestGateway();
  ~TestGateway();

  // "http://127.0.0.1:PORT"
  std::string base() const;
  // What the web site does after the user confirms: a fresh code bound to the
  // challenge. The token it will be exchanged for is returned by token_for.
  std::string issue_code(const std::string& challenge, const std::string& name = "Анна");
  std::string token_for(const std::string& code) const;

  // The next exchange is answered with this status and no token.
  void fail_next(int status);
  // Exchanges wait until release() (a gateway that hangs).
  void hold();
  void release();

  // Exchange requests received, valid or not.
  int exchange_count() const;

 private:
  struct IssuedCode {
    std::string challenge;
    std::string token;
    std::string name;
    bool used = false;
  };

  void handle_exchange(const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, IssuedCode> codes_;
  int next_id_ = 0;
  int exchanges_ = 0;
  int fail_next_status_ = 0;
  bool holding_ = false;
};

}  // namespace zv::test
