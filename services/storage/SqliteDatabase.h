#pragma once
// SQLite connection: WAL journal, a cache of prepared statements keyed by their text, and one
// writer at a time per file in this process. SQLite lets only one connection write; a second
// writer would wait in its busy handler, which sleeps for milliseconds at a time, so writers of
// one process queue on a mutex instead (the busy timeout is left for other processes, such as
// the operator commands).
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "storage/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv::server {

class SqliteDatabase final : public Database {
 public:
  // With backgroundCheckpoints the connection never checkpoints the WAL itself (a
  // SqliteCheckpointer does, off the request path).
  explicit SqliteDatabase(const std::string& path, bool backgroundCheckpoints = false);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  Dialect dialect() const override { return Dialect::Sqlite; }
  SqlRows query(std::string_view sql, const SqlParams& params) override;
  std::int64_t execute(std::string_view sql, const SqlParams& params) override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  // Copies what it can of the WAL into the database without waiting for anyone (PASSIVE);
  // answers the frames the WAL holds.
  int checkpoint();

 private:
  sqlite3_stmt* prepare(std::string_view sql, const SqlParams& params);
  void exec(const char* sql);
  [[noreturn]] void fail(const std::string& what, int rc);

  sqlite3* db_ = nullptr;
  std::shared_ptr<std::mutex> writeMutex_;  // shared by every connection to this file
  std::unique_lock<std::mutex> writing_;    // held from BEGIN IMMEDIATE to COMMIT or ROLLBACK
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace orv::server
