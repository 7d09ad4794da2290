/*
 * Runs queued tasks on detached threads that start on demand and end after an idle timeout. submit
 * and the workers share the queue and two counts, threads_ and idle_, under one mutex. Workers
 * test the queue before the stop flag, so the destructor, which waits for threads_ to reach zero,
 * lets queued tasks run first.
 */
#include "core/app/worker_pool.h"

#include <system_error>

namespace zv {

WorkerPool::WorkerPool(std::size_t max_threads, std::chrono::milliseconds idle_timeout,
                       ThreadStarter start_thread)
    : max_threads_(max_threads == 0 ? 1 : max_threads),
      idle_timeout_(idle_timeout),
      start_thread_(start_thread ? std::move(start_thread) : [](std::function<void()> body) {
        std::thread(std::move(body)).detach();
      }) {}

WorkerPool::~WorkerPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  all_done_.wait(lock, [this] { return threads_ == 0; });
}

Status WorkerPool::submit(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  // The queue already counts the new task: with one idle thread and one unclaimed task, a second
  // gives 1 >= 2, so another thread starts.
  if (idle_ >= queue_.size() || threads_ >= max_threads_) {
    wake_.notify_one();
    return success();
  }
  ++threads_;
  try {
    // Threads are detached and counted; the destructor waits for the count to drop.
    start_thread_([this] { run_worker(); });
  } catch (const std::system_error& e) {
    --threads_;
    // A running thread picks the task up when it is free; with none, nothing would.
    if (threads_ > 0) return success();
    queue_.pop_back();
    return make_error(std::string("cannot start a worker thread: ") + e.what());
  }
  return success();
}

void WorkerPool::run_worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      bool woken =
          wake_.wait_for(lock, idle_timeout_, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woken) break;
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    // Released so that the task may call submit and other workers can proceed.
    lock.unlock();
    task();
    lock.lock();
  }
  --threads_;
  if (threads_ == 0) all_done_.notify_all();
}

}  // namespace zv
