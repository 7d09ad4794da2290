#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/app/result.h"

namespace zv {

// A pool for blocking work. It grows when every thread is busy (up to a cap), so
// a command waiting on a dialog or a long child process never starves the
// others, and idle threads end after a while so a quiet studio holds none.
class WorkerPool {
 public:
  // Starts a detached thread running the body; throws std::system_error when
  // the system refuses (tests replace it to see that case).
  using ThreadStarter = std::function<void(std::function<void()>)>;

  explicit WorkerPool(std::size_t max_threads = 64,
                      std::chrono::milliseconds idle_timeout = std::chrono::seconds(10),
                      ThreadStarter start_thread = {});
  ~WorkerPool();  // Finishes queued tasks, then joins every thread.

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues the task. Fails, with the task dropped, only when no thread is
  // there to run it and none can be started.
  Status submit(std::function<void()> task);

 private:
  void run_worker();

  const std::size_t max_threads_;
  const std::chrono::milliseconds idle_timeout_;
  const ThreadStarter start_thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace zv
