#pragma once
// PostgreSQL connection through libpq: parameters sent separately from the statement text,
// statements prepared once per connection and reused by name.
#include <string>
#include <unordered_map>

#include "storage/Database.h"

struct pg_conn;

namespace orv::server {

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(const std::string& url);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  Dialect dialect() const override { return Dialect::Postgres; }
  SqlRows query(std::string_view sql, const SqlParams& params) override;
  std::int64_t execute(std::string_view sql, const SqlParams& params) override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;

 private:
  SqlRows run(std::string_view sql, const SqlParams& params, std::int64_t* changed);
  void simple(const char* sql);

  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // statement text -> prepared name
};

}  // namespace orv::server
