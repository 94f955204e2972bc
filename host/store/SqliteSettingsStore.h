#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "game/platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv {

// The settings store as an SQLite database file (WAL journal, full sync). Values are read from
// a cache loaded at opening; writes go to the cache at once and reach the file in one
// transaction at Save (or IncrementInt, which adds atomically across processes). Several
// processes may share the file: each writes only the keys it changed, under a busy timeout.
// A file that SQLite reports as damaged (corrupt, or not a database of this shape) is renamed
// aside (an error in the log) and a fresh one started. A file that cannot be opened for writing
// (permissions, a folder in the way of its journal, a read-only disk) is never set aside: its
// settings are read and the run's changes are kept in memory, with one error in the log when
// saving first fails. With no readable file at all the store runs in memory only. Nothing here
// throws.
class SqliteSettingsStore final : public ISettingsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // Opens or creates the database at path (its folder must exist).
  explicit SqliteSettingsStore(std::filesystem::path path);
  // Saves pending writes, then closes.
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::optional<int32_t> GetInt(std::string_view key) const override;
  std::optional<float> GetFloat(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override;
  int32_t IncrementInt(std::string_view key, int32_t count) override;

  // Whether writes reach a file (false when read-only, or after the file and a fresh one both
  // failed to open).
  bool IsPersistent() const { return db_ != nullptr; }
  // Whether the stored settings were read from a file that cannot be written.
  bool IsReadOnly() const { return readOnly_; }
  // Where a damaged file was moved at opening; empty when none was.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }
  // Whether writes are waiting for Save.
  bool HasPendingWrites() const { return clearAll_ || !pending_.empty(); }

  // Milliseconds a writer waits for another process's transaction.
  static constexpr int BUSY_TIMEOUT_MS = 5000;

 private:
  enum class Open { Ok, Damaged, Busy, Failed };
  // ReadOnly reads the database with its journal; Immutable reads the main file alone, for a
  // journal that cannot even be read (a folder in its place, no right to make its index).
  enum class Mode { ReadWrite, ReadOnly, Immutable };
  Open TryOpenWaiting(Mode mode, std::string& error);
  Open TryOpen(Mode mode, std::string& error);
  bool OpenReadOnly(std::string& error);
  void ReportSaveFailure(const std::string& error);
  void ReportSaveSuccess();
  bool EnsureWal(std::string& error);
  void Close();
  bool Load(std::string& error);
  void SetAside(const std::string& reason);
  void Put(std::string_view key, Value value);
  bool WritePending(std::string& error);
  bool Exec(const char* sql, std::string& error);
  std::optional<int32_t> ReadStoredInt(std::string_view key, std::string& error);

  std::filesystem::path path_;
  std::filesystem::path setAside_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> cache_;
  std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: delete
  bool clearAll_ = false;
  bool unreadable_ = false;
  bool readOnly_ = false;
  bool saveFailing_ = false;  // the last save failed and was logged; logged again only after a success
};

}  // namespace orv
