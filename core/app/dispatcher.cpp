/*
 * Takes a call by name and JSON, prepares a job from it and answers through one reply. Refusals
 * and event-thread results are replied on the calling thread, worker results on a pool thread.
 * Standard exceptions from preparing, and whatever a job throws, become error replies.
 */
#include "core/app/dispatcher.h"

#include <exception>
#include <future>
#include <memory>
#include <string>

namespace zv {

Result<Json> run_job(const Job& job) {
  try {
    return job();
  } catch (const std::exception& e) {
    return make_error(e.what());
  } catch (...) {
    return make_error("unknown failure");
  }
}

void Dispatcher::dispatch(std::string_view name, const Json& args, Reply reply) {
  const Command* command = table_.find(name);
  if (command == nullptr) {
    reply(make_error("command " + std::string(name) + " not found"));
    return;
  }
  static const Json kNoArguments = Json::object();
  const Json& effective_args = args.is_null() ? kNoArguments : args;
  if (!effective_args.is_object()) {
    reply(make_error("invalid args for command `" + command->name +
                     "`: expected an object of named arguments, found " +
                     json_type_name(effective_args)));
    return;
  }
  // These arguments borrow the JSON and end with this call, so a job for the pool must own what it
  // uses.
  Arguments arguments(command->name, effective_args);
  Result<Job> job = [&]() -> Result<Job> {
    try {
      return command->prepare(arguments);
    } catch (const std::exception& e) {
      return make_error(e.what());
    }
  }();
  if (!job.ok()) {
    reply(std::move(job).error());
    return;
  }
  if (command->runs_on == RunsOn::event_thread) {
    // The lock is released before replying, so a reply may itself dispatch an event-thread command
    // without deadlock.
    Result<Json> result = [&] {
      std::lock_guard lock(event_thread_mutex_);
      return run_job(*job);
    }();
    reply(std::move(result));
    return;
  }
  // Shared because either the queued task or the failure path below calls it.
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  Status queued =
      pool_.submit([job = std::move(job).value(), shared_reply] { (*shared_reply)(run_job(job)); });
  // Without a thread the command cannot run: it still answers, with why.
  if (!queued.ok()) (*shared_reply)(std::move(queued).error());
}

Result<Json> Dispatcher::call(std::string_view name, const Json& args) {
  // std::function needs a copyable callback and a promise is not, hence the shared pointer.
  auto promise = std::make_shared<std::promise<Result<Json>>>();
  auto future = promise->get_future();
  dispatch(name, args, [promise](Result<Json> result) { promise->set_value(std::move(result)); });
  return future.get();
}

}  // namespace zv
