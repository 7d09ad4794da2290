#pragma once

#include <functional>
#include <mutex>
#include <string_view>

#include "core/app/command_table.h"
#include "core/app/worker_pool.h"

namespace zv {

// Receives a command's one reply: its JSON value or its error text.
using Reply = std::function<void(Result<Json>)>;

// Runs calls against the command table. Every transport (the window's channel,
// the loopback HTTP server, tests) goes through here.
class Dispatcher {
 public:
  Dispatcher(const CommandTable& table, WorkerPool& pool) : table_(table), pool_(pool) {}

  // Unknown names and undecodable arguments are refused before any command
  // code runs. Event-thread commands run to completion before this returns,
  // one at a time even if several transports call at once; worker commands
  // are handed to the pool and reply from one of its threads.
  void dispatch(std::string_view name, const Json& args, Reply reply);

  // Dispatches and waits for the reply (tests, and transports whose own
  // threads may block).
  Result<Json> call(std::string_view name, const Json& args);

 private:
  const CommandTable& table_;
  WorkerPool& pool_;
  std::mutex event_thread_mutex_;
};

// Runs a job, turning an escaped exception into its error text, so a failing
// command never ends the process.
Result<Json> run_job(const Job& job);

}  // namespace zv
