#pragma once
// Checkpoints one SQLite database's WAL from a thread of its own, every few milliseconds, so
// the worker connections (opened with background checkpoints) never do it while answering.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orv::server {

class SqliteDatabase;

class SqliteCheckpointer {
 public:
  explicit SqliteCheckpointer(const std::string& path);
  ~SqliteCheckpointer();  // a last checkpoint, then the thread ends
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

 private:
  void loop();
  std::unique_ptr<SqliteDatabase> db_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace orv::server
