#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zv {

// A pool for blocking work. It grows when every thread is busy (up to a cap), so
// a command waiting on a dialog or a long child process never starves the
// others, and idle threads end after a while so a quiet studio holds none.
class WorkerPool {
 public:
  explicit WorkerPool(std::size_t max_threads = 64,
                      std::chrono::milliseconds idle_timeout = std::chrono::seconds(10));
  ~WorkerPool();  // Finishes queued tasks, then joins every thread.

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task);

 private:
  void run_worker();

  const std::size_t max_threads_;
  const std::chrono::milliseconds idle_timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace zv
