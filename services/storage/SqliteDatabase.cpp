/*
 * Runs SQL on one SQLite connection and returns each row's cells as text or null. Statements pass
 * through prepare, which caches and binds them, then query, which steps them to the end. Writers
 * in the process take turns on a mutex shared per file: begin(true) holds it until commit or
 * rollback, while a lone write holds it for one statement. After a failed commit the caller must
 * call rollback to release it.
 */
#include "storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace orv::server {
namespace {

// Canonical paths make "a.db" and "./a.db" share one mutex. Weak pointers let it go with the last
// connection; a later open finds the slot expired and makes a new one.
std::shared_ptr<std::mutex> writeMutexFor(const std::string& path) {
  static std::mutex registryMutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> registry;
  std::error_code ec;
  auto key = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) key = path;
  std::lock_guard lock(registryMutex);
  auto& slot = registry[key];
  auto m = slot.lock();
  if (!m) slot = m = std::make_shared<std::mutex>();
  return m;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, bool backgroundCheckpoints) : writeMutex_(writeMutexFor(path)), writing_(*writeMutex_, std::defer_lock) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so the message is read before
    // the handle is closed.
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db_, 10000);
  exec("PRAGMA journal_mode=WAL");
  // WAL with NORMAL keeps the database consistent after a crash; a power loss may drop the last
  // commits, which is the usual trade for a game server's write rate.
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
  // A checkpoint copies pages into the database file and syncs it: run by the committing
  // connection it stalls every writer queued behind it for milliseconds.
  if (backgroundCheckpoints) exec("PRAGMA wal_autocheckpoint=0");
}

SqliteDatabase::~SqliteDatabase() {
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteDatabase::fail(const std::string& what, int rc) {
  // Extended codes keep the primary code in the low byte: 517 & 0xff is 5, SQLITE_BUSY. The
  // resulting flag tells callers a retry may help.
  const int primary = rc & 0xff;
  throw DatabaseError(what + ": " + sqlite3_errmsg(db_), primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

void SqliteDatabase::exec(const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : "error";
    sqlite3_free(err);
    throw DatabaseError(std::string(sql) + ": " + msg, (rc & 0xff) == SQLITE_BUSY);
  }
}

sqlite3_stmt* SqliteDatabase::prepare(std::string_view sql, const SqlParams& params) {
  auto it = statements_.find(std::string(sql));
  sqlite3_stmt* stmt = nullptr;
  if (it == statements_.end()) {
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK) fail("prepare", rc);
    statements_.emplace(std::string(sql), stmt);
  } else {
    stmt = it->second;
    // A statement must be reset before it can be bound again, and clearing stops values from its
    // previous use leaking into parameters not supplied now.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    // params[0] binds to $1, params[1] to $2, wherever and however often the SQL names them.
    const std::string name = "$" + std::to_string(i + 1);
    const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
    if (index == 0) continue;  // a parameter the statement does not use
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      rc = sqlite3_bind_int64(stmt, index, *n);
    } else if (const auto* s = std::get_if<std::string>(&params[i])) {
      rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) fail("bind", rc);
  }
  return stmt;
}

SqlRows SqliteDatabase::query(std::string_view sql, const SqlParams& params) {
  sqlite3_stmt* stmt = prepare(sql, params);
  // A write outside a transaction takes the writers' turn for its one statement.
  std::unique_lock<std::mutex> turn;
  if (!writing_.owns_lock() && !sqlite3_stmt_readonly(stmt)) turn = std::unique_lock(*writeMutex_);
  SqlRows rows;
  const int columns = sqlite3_column_count(stmt);
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      // Resets before throwing, so the cached statement doesn't stay active and hold its locks.
      sqlite3_reset(stmt);
      fail("step", rc);
    }
    SqlRow row;
    row.cells.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
        row.cells.emplace_back(std::nullopt);
      } else {
        // Text is fetched before its length, so the byte count matches the converted text and
        // embedded zero bytes survive.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(stmt);
  return rows;
}

std::int64_t SqliteDatabase::execute(std::string_view sql, const SqlParams& params) {
  query(sql, params);
  // Meaningful after INSERT, UPDATE or DELETE; other statements leave the previous count in place.
  return sqlite3_changes64(db_);
}

int SqliteDatabase::checkpoint() {
  int frames = 0, copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
  // Busy is no error here: frames left uncopied wait for a later checkpoint.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) fail("checkpoint", rc);
  return frames;
}

void SqliteDatabase::begin(bool write) {
  // Locked before BEGIN IMMEDIATE, which SQLite doesn't count as read-only: query would otherwise
  // take the mutex for that statement alone.
  if (write) writing_.lock();
  try {
    query(write ? "BEGIN IMMEDIATE" : "BEGIN", {});  // prepared once, like every statement
  } catch (...) {
    if (writing_.owns_lock()) writing_.unlock();
    throw;
  }
}

void SqliteDatabase::commit() {
  query("COMMIT", {});  // on failure the transaction stays open: the caller rolls back, which lets go
  if (writing_.owns_lock()) writing_.unlock();
}

void SqliteDatabase::rollback() {
  // SQLite may already have rolled back after an error, so ROLLBACK runs only if a transaction is
  // open; the writers' turn is released either way.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (writing_.owns_lock()) writing_.unlock();
}

}  // namespace orv::server
