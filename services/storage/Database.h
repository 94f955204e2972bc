#pragma once
// One connection to an SQL database. Statements use numbered placeholders ($1, $2, ...) that
// both SQLite and PostgreSQL understand; values are always bound, never spliced into the text.
// Every value comes back as text (NULL as nullopt), so the two engines look alike to callers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::server {

enum class Dialect { Sqlite, Postgres };

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
using SqlParams = std::vector<SqlValue>;

struct SqlRow {
  std::vector<std::optional<std::string>> cells;
  const std::string& text(std::size_t i) const;  // "" for NULL
  std::int64_t integer(std::size_t i) const;     // 0 for NULL or not a number
  bool isNull(std::size_t i) const { return !cells.at(i).has_value(); }
};
using SqlRows = std::vector<SqlRow>;

// A failure of the database itself (connection lost, constraint, syntax).
struct DatabaseError : std::runtime_error {
  explicit DatabaseError(const std::string& what, bool canRetry = false)
      : std::runtime_error(what), retryable(canRetry) {}
  bool retryable;  // a deadlock, a serialization failure or a busy database: run the transaction again
};

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect dialect() const = 0;
  virtual SqlRows query(std::string_view sql, const SqlParams& params = {}) = 0;
  // Runs a statement that returns no rows; answers the number of rows it changed.
  virtual std::int64_t execute(std::string_view sql, const SqlParams& params = {}) = 0;
  // A write transaction takes the write lock at once (SQLite's BEGIN IMMEDIATE), so two writers
  // never deadlock on a lock upgrade.
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
};

}  // namespace orv::server
