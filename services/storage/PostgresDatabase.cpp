/*
 * Runs SQL over one libpq connection and turns the results into text rows. query and execute both
 * go through run, which prepares a statement the first time its text is seen and afterwards
 * executes it by name; transaction control is sent unprepared. A failed execution becomes a
 * DatabaseError, flagged retryable when its SQLSTATE says the transaction lost to another one.
 */
#include "storage/PostgresDatabase.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>

namespace orv::server {
namespace {

struct ResultGuard {
  PGresult* r;
  ~ResultGuard() { PQclear(r); }
};

// state is null when a failure carries no SQLSTATE, as with a lost connection; that counts as not
// retryable.
bool retryableState(const char* state) {
  // serialization_failure, deadlock_detected
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& url) {
  conn_ = PQconnectdb(url.c_str());
  // The destructor does not run when a constructor throws, so the connection is closed here, after
  // copying the message it owns.
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    // The address may hold a password: only libpq's message is reported.
    throw DatabaseError("cannot connect to PostgreSQL: " + msg);
  }
  simple("SET client_min_messages TO WARNING");
}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

void PostgresDatabase::simple(const char* sql) {
  ResultGuard g{PQexec(conn_, sql)};
  const auto status = PQresultStatus(g.r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw DatabaseError(std::string(sql) + ": " + PQerrorMessage(conn_),
                        retryableState(PQresultErrorField(g.r, PG_DIAG_SQLSTATE)));
  }
}

SqlRows PostgresDatabase::run(std::string_view sql, const SqlParams& params, std::int64_t* changed) {
  std::string key(sql);
  auto it = prepared_.find(key);
  if (it == prepared_.end()) {
    // Entries are never removed, so the count gives a fresh name: s0, s1, s2.
    std::string name = "s" + std::to_string(prepared_.size());
    ResultGuard g{PQprepare(conn_, name.c_str(), key.c_str(), static_cast<int>(params.size()), nullptr)};
    if (PQresultStatus(g.r) != PGRES_COMMAND_OK) throw DatabaseError("prepare: " + std::string(PQerrorMessage(conn_)));
    it = prepared_.emplace(std::move(key), std::move(name)).first;
  }
  // Sized up front so that the strings never move, because values keeps pointers into them until
  // the call. An entry left null is sent as SQL NULL.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      texts[i] = std::to_string(*n);
      values[i] = texts[i].c_str();
    } else if (const auto* s = std::get_if<std::string>(&params[i])) {
      values[i] = s->c_str();
    }
  }
  ResultGuard g{PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                               nullptr, 0)};
  const auto status = PQresultStatus(g.r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw DatabaseError(std::string("query: ") + PQerrorMessage(conn_),
                        retryableState(PQresultErrorField(g.r, PG_DIAG_SQLSTATE)));
  }
  if (changed) {
    const char* n = PQcmdTuples(g.r);
    *changed = 0;
    // The count is empty for statements such as CREATE TABLE, which leaves 0.
    if (n && *n) std::from_chars(n, n + std::strlen(n), *changed);
  }
  SqlRows rows;
  const int count = PQntuples(g.r);
  const int columns = PQnfields(g.r);
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    SqlRow row;
    row.cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // libpq gives an empty string for NULL too, so only this test tells the two apart.
      if (PQgetisnull(g.r, r, c)) {
        row.cells.emplace_back(std::nullopt);
      } else {
        row.cells.emplace_back(std::string(PQgetvalue(g.r, r, c), static_cast<std::size_t>(PQgetlength(g.r, r, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

SqlRows PostgresDatabase::query(std::string_view sql, const SqlParams& params) { return run(sql, params, nullptr); }

std::int64_t PostgresDatabase::execute(std::string_view sql, const SqlParams& params) {
  std::int64_t changed = 0;
  run(sql, params, &changed);
  return changed;
}

// The write flag has no effect here: PostgreSQL locks rows as statements reach them, and a
// deadlock comes back as a retryable error.
void PostgresDatabase::begin(bool) { simple("BEGIN"); }
void PostgresDatabase::commit() { simple("COMMIT"); }
void PostgresDatabase::rollback() {
  // The result is not checked, so a failed ROLLBACK does not hide the error that led to it.
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    ResultGuard g{PQexec(conn_, "ROLLBACK")};
  }
}

}  // namespace orv::server
