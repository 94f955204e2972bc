#include "host/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <climits>
#include <ctime>
#include <thread>

#include "game/platform/Log.h"

namespace orv {
namespace {
constexpr int KIND_INT = 0, KIND_FLOAT = 1, KIND_TEXT = 2;

std::string Message(sqlite3* db, int rc) {
  return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Only what SQLite itself calls a damaged file. "Cannot open" is a permission or a path problem
// (a folder where the journal goes, a read-only disk): the file itself is sound.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A file path as an SQLite URI ("file:" and the path, every byte outside the plain set escaped).
std::string FileUri(const std::filesystem::path& path, const char* query) {
  static const char* HEX = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += HEX[c >> 4];
      uri += HEX[c & 15];
    }
  }
  return uri + "?" + query;
}

// RAII for one prepared statement.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int i, std::string_view s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Decodes one row; nothing for a row whose kind and stored value disagree.
std::optional<SqliteSettingsStore::Value> Decode(sqlite3_stmt* s, int kindCol, int valueCol) {
  const int kind = sqlite3_column_int(s, kindCol);
  const int type = sqlite3_column_type(s, valueCol);
  if (kind == KIND_INT && type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, valueCol);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return SqliteSettingsStore::Value{static_cast<int32_t>(v)};
  }
  if (kind == KIND_FLOAT && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    return SqliteSettingsStore::Value{static_cast<float>(sqlite3_column_double(s, valueCol))};
  }
  if (kind == KIND_TEXT && type == SQLITE_TEXT) return SqliteSettingsStore::Value{ColumnText(s, valueCol)};
  return std::nullopt;
}

std::string Stamp() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

template <typename T>
std::optional<T> Typed(const std::map<std::string, SqliteSettingsStore::Value, std::less<>>& m, std::string_view key) {
  auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}
}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path path) : path_(std::move(path)) {
  std::string error;
  Open result = TryOpenWaiting(Mode::ReadWrite, error);
  if (result == Open::Damaged) {
    SetAside(error);
    result = TryOpenWaiting(Mode::ReadWrite, error);
  }
  std::error_code ec;
  if (result == Open::Failed && std::filesystem::is_regular_file(path_, ec)) {
    // The file is there but cannot be written: the player's progress is read and shown; the
    // run's changes stay in memory. The file is left exactly as it is.
    const std::string writeError = error;
    if (OpenReadOnly(error)) {
      Log().Error("Settings store " + path_.string() + " cannot be opened for writing (" + writeError +
                  "); its settings are read, but changes are kept for this run only");
      return;
    }
    if (unreadable_) {
      unreadable_ = false;
      SetAside(error);
      result = TryOpenWaiting(Mode::ReadWrite, error);
    }
  }
  if (result != Open::Ok) {
    Log().Error("Settings store " + path_.string() + " cannot be opened (" + error +
                "); settings are kept in memory only for this run");
    Close();
    cache_.clear();
  }
}

// Reads the file without writing to it; false when even that fails (unreadable_ set when the
// reading found it damaged). The connection is closed again: nothing will be written.
bool SqliteSettingsStore::OpenReadOnly(std::string& error) {
  Open result = TryOpenWaiting(Mode::ReadOnly, error);
  if (result == Open::Failed || result == Open::Busy) result = TryOpenWaiting(Mode::Immutable, error);
  if (result == Open::Damaged) unreadable_ = true;
  if (result != Open::Ok) {
    Close();
    cache_.clear();
    return false;
  }
  Close();
  readOnly_ = true;
  return true;
}

SqliteSettingsStore::~SqliteSettingsStore() {
  Save();
  Close();
}

// Another process creating the database or switching its journal can make opening fail at once
// with "locked", without the busy handler; that is retried for the busy timeout.
SqliteSettingsStore::Open SqliteSettingsStore::TryOpenWaiting(Mode mode, std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BUSY_TIMEOUT_MS);
  Open result;
  while ((result = TryOpen(mode, error)) == Open::Busy && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return result;
}

SqliteSettingsStore::Open SqliteSettingsStore::TryOpen(Mode mode, std::string& error) {
  Close();
  cache_.clear();
  int rc;
  if (mode == Mode::ReadWrite) {
    rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  } else {
    const std::string uri = FileUri(path_, mode == Mode::Immutable ? "immutable=1" : "mode=ro");
    rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  if (rc != SQLITE_OK) {
    error = Message(db_, rc);
    Close();
    std::error_code ec;
    return (IsDamage(rc) && std::filesystem::exists(path_, ec)) ? Open::Damaged : Open::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
  bool ok;
  if (mode == Mode::ReadWrite) {
    // SQLite quietly opens a file it may not write read-only; that is a write failure.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      error = "the file is read-only";
      Close();
      return Open::Failed;
    }
    // WAL lets readers and one writer of several processes work at once; FULL syncs each
    // commit, so a saved write survives a crash of the process or of the machine.
    ok = EnsureWal(error) && Exec("PRAGMA synchronous=FULL", error) &&
         Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
              error) &&
         Load(error);
  } else {
    ok = Load(error);
  }
  if (ok) return Open::Ok;
  const int code = sqlite3_extended_errcode(db_) & 0xff;
  const bool damaged = unreadable_ || IsDamage(code);
  unreadable_ = false;
  Close();
  if (damaged) return Open::Damaged;
  return (code == SQLITE_BUSY || code == SQLITE_LOCKED) ? Open::Busy : Open::Failed;
}

bool SqliteSettingsStore::EnsureWal(std::string& error) {
  {
    Stmt mode(db_, "PRAGMA journal_mode");
    if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    if (ColumnText(mode.get(), 0) == "wal") return true;
  }
  return Exec("PRAGMA journal_mode=WAL", error);
}

void SqliteSettingsStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteSettingsStore::Exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
  if (rc == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return false;
}

bool SqliteSettingsStore::Load(std::string& error) {
  {
    // A damaged page that the loading below does not touch still shows here.
    Stmt check(db_, "PRAGMA quick_check");
    if (!check.ok()) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
      error = sqlite3_errmsg(db_);
      return false;
    }
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") {
      error = "integrity check: " + verdict;
      unreadable_ = true;
      return false;
    }
  }
  Stmt all(db_, "SELECT key, kind, value FROM settings");
  if (!all.ok() && sqlite3_db_readonly(db_, "main") == 1) {
    // Read-only, the table cannot have been made: a database with no tables at all is an empty
    // store, not a damaged one.
    Stmt tables(db_, "SELECT count(*) FROM sqlite_master");
    if (tables.ok() && sqlite3_step(tables.get()) == SQLITE_ROW && sqlite3_column_int(tables.get(), 0) == 0) return true;
  }
  if (!all.ok()) {
    // A database of another shape (another program's file) is as unreadable as a damaged one.
    error = sqlite3_errmsg(db_);
    unreadable_ = (all.rc() & 0xff) == SQLITE_ERROR;
    return false;
  }
  int rc;
  int skipped = 0;
  while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
    if (auto v = Decode(all.get(), 1, 2)) {
      cache_.insert_or_assign(ColumnText(all.get(), 0), std::move(*v));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (skipped > 0) Log().Error("Settings store: " + std::to_string(skipped) + " malformed values ignored");
  return true;
}

void SqliteSettingsStore::SetAside(const std::string& reason) {
  std::error_code ec;
  std::filesystem::path aside = path_;
  aside += ".damaged-" + Stamp();
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = path_;
    aside += ".damaged-" + Stamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    Log().Error("Settings store " + path_.string() + " is damaged (" + reason + ") and cannot be moved aside: " +
                ec.message());
    return;
  }
  // The journal files belong to the damaged database, not to the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = path_;
    side += suffix;
    std::filesystem::path sideAside = aside;
    sideAside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
  }
  setAside_ = aside;
  Log().Error("Settings store " + path_.string() + " is damaged (" + reason + "); moved to " + aside.string() +
              " and starting with fresh settings");
}

std::optional<int32_t> SqliteSettingsStore::GetInt(std::string_view key) const { return Typed<int32_t>(cache_, key); }
std::optional<float> SqliteSettingsStore::GetFloat(std::string_view key) const { return Typed<float>(cache_, key); }
std::optional<std::string> SqliteSettingsStore::GetString(std::string_view key) const {
  return Typed<std::string>(cache_, key);
}
bool SqliteSettingsStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SqliteSettingsStore::Put(std::string_view key, Value value) {
  cache_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}
void SqliteSettingsStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void SqliteSettingsStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void SqliteSettingsStore::DeleteKey(std::string_view key) {
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

void SqliteSettingsStore::DeleteAll() {
  cache_.clear();
  pending_.clear();
  clearAll_ = true;
}

bool SqliteSettingsStore::WritePending(std::string& error) {
  if (clearAll_ && !Exec("DELETE FROM settings", error)) return false;
  Stmt upsert(db_,
              "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  Stmt erase(db_, "DELETE FROM settings WHERE key = ?1");
  if (!upsert.ok() || !erase.ok()) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* s = value ? upsert.get() : erase.get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    (value ? upsert : erase).BindText(1, key);
    if (value) {
      if (const auto* i = std::get_if<int32_t>(&*value)) {
        sqlite3_bind_int(s, 2, KIND_INT);
        sqlite3_bind_int(s, 3, *i);
      } else if (const auto* f = std::get_if<float>(&*value)) {
        sqlite3_bind_int(s, 2, KIND_FLOAT);
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
      } else {
        sqlite3_bind_int(s, 2, KIND_TEXT);
        upsert.BindText(3, std::get<std::string>(*value));
      }
    }
    if (sqlite3_step(s) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void SqliteSettingsStore::ReportSaveFailure(const std::string& error) {
  if (saveFailing_) return;  // said once; a store that cannot save would otherwise fill the log
  saveFailing_ = true;
  Log().Error("Settings store: saving failed (" + error + ")" +
              (readOnly_ ? "; this run's changes are kept in memory only"
                         : "; changes are kept and saving is tried again"));
}

void SqliteSettingsStore::ReportSaveSuccess() {
  if (!saveFailing_) return;
  saveFailing_ = false;
  Log().Info("Settings store: saving works again");
}

void SqliteSettingsStore::Save() {
  if (!HasPendingWrites()) return;
  if (readOnly_) {
    ReportSaveFailure(path_.string() + " is read-only");
    return;
  }
  if (!db_) return;
  std::string error;
  if (Exec("BEGIN IMMEDIATE", error)) {
    if (WritePending(error) && Exec("COMMIT", error)) {
      pending_.clear();
      clearAll_ = false;
      ReportSaveSuccess();
      return;
    }
    std::string ignored;
    Exec("ROLLBACK", ignored);
  }
  // The writes stay pending and go with the next Save.
  ReportSaveFailure(error);
}

std::optional<int32_t> SqliteSettingsStore::ReadStoredInt(std::string_view key, std::string& error) {
  Stmt one(db_, "SELECT kind, value FROM settings WHERE key = ?1");
  if (!one.ok()) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  one.BindText(1, key);
  const int rc = sqlite3_step(one.get());
  if (rc == SQLITE_ROW) {
    if (auto v = Decode(one.get(), 0, 1)) {
      if (const auto* i = std::get_if<int32_t>(&*v)) return *i;
    }
  } else if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
  }
  return std::nullopt;
}

// Inside one write transaction the stored value is read fresh, so increments by several
// processes all count; a pending local write of the key takes precedence.
int32_t SqliteSettingsStore::IncrementInt(std::string_view key, int32_t count) {
  if (!db_) return ISettingsStore::IncrementInt(key, count);
  std::string error;
  if (Exec("BEGIN IMMEDIATE", error)) {
    int32_t base = 0;
    if (auto p = pending_.find(key); p != pending_.end()) {
      if (p->second) {
        if (const auto* i = std::get_if<int32_t>(&*p->second)) base = *i;
      }
    } else if (!clearAll_) {
      base = ReadStoredInt(key, error).value_or(0);
    }
    if (error.empty()) {
      const int32_t value = SaturatingAdd(base, count);
      Put(key, value);
      if (WritePending(error) && Exec("COMMIT", error)) {
        pending_.clear();
        clearAll_ = false;
        ReportSaveSuccess();
        return value;
      }
      std::string ignored;
      Exec("ROLLBACK", ignored);
      ReportSaveFailure(error);
      return value;  // stays pending
    }
    std::string ignored;
    Exec("ROLLBACK", ignored);
  }
  ReportSaveFailure(error);
  const int32_t value = SaturatingAdd(GetInt(key).value_or(0), count);
  Put(key, value);
  return value;
}

}  // namespace orv
