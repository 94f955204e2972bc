#pragma once
// A few threads that may block (storage calls); each owns one T (its database connection),
// made by the factory on that thread. Jobs run in the order they were posted.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

namespace orv::server {

template <class T>
class WorkerPool {
 public:
  using Job = std::function<void(T&)>;

  WorkerPool(int threads, std::function<std::unique_ptr<T>()> factory, std::size_t maxQueue = 20000)
      : maxQueue_(maxQueue) {
    // Each connection is opened before the pool reports ready, so a bad database address
    // fails the start instead of every request.
    std::vector<std::unique_ptr<T>> owned;
    for (int i = 0; i < threads; ++i) owned.push_back(factory());
    for (auto& o : owned) threads_.emplace_back([this, item = std::move(o)]() mutable { loop(*item); });
  }
  ~WorkerPool() { stop(); }

  // False when the queue is full (the caller answers "busy").
  bool post(Job job) {
    {
      std::lock_guard lock(mutex_);
      if (stopped_ || jobs_.size() >= maxQueue_) return false;
      jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
    return true;
  }

  // Finishes the queued jobs, then joins.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
    threads_.clear();
  }

 private:
  void loop(T& item) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return stopped_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      try {
        job(item);
      } catch (const std::exception& e) {
        spdlog::error("worker job failed: {}", e.what());
      }
    }
  }

  std::size_t maxQueue_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  bool stopped_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace orv::server
