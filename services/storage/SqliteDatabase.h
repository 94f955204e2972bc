#pragma once
// SQLite connection: WAL journal, a busy timeout instead of immediate "database is locked"
// failures, and a cache of prepared statements keyed by their text.
#include <memory>
#include <string>
#include <unordered_map>

#include "storage/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv::server {

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  Dialect dialect() const override { return Dialect::Sqlite; }
  SqlRows query(std::string_view sql, const SqlParams& params) override;
  std::int64_t execute(std::string_view sql, const SqlParams& params) override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;

 private:
  sqlite3_stmt* prepare(std::string_view sql, const SqlParams& params);
  void exec(const char* sql);
  [[noreturn]] void fail(const std::string& what, int rc);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace orv::server
