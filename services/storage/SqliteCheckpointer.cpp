/*
 * Checkpoints about every 50 ms on its own thread until the destructor sets stop_ and joins.
 */
#include "storage/SqliteCheckpointer.h"

#include <spdlog/spdlog.h>

#include "storage/SqliteDatabase.h"

namespace orv::server {

SqliteCheckpointer::SqliteCheckpointer(const std::string& path)
    : db_(std::make_unique<SqliteDatabase>(path)), thread_([this] { loop(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SqliteCheckpointer::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The lock is dropped during the checkpoint so the destructor needn't wait to set stop_;
    // stopping is read beforehand, so one last checkpoint follows.
    const bool stopping = cv_.wait_for(lock, std::chrono::milliseconds(50), [&] { return stop_; });
    lock.unlock();
    try {
      db_->checkpoint();
    } catch (const std::exception& e) {
      spdlog::warn("WAL checkpoint: {}", e.what());
    }
    lock.lock();
    if (stopping) return;
  }
}

}  // namespace orv::server
