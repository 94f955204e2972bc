#pragma once
#include <map>
#include <string>
#include <variant>

#include "game/platform/SettingsStore.h"

namespace orv {

// An in-memory settings store for unit tests and orvanel-sim. It keeps the typed semantics of
// the real store (a key read as another type is absent) and models durability: Save copies the
// live values to the saved ones, and DropUnsaved forgets what was written since, as a killed
// process would.
class MemorySettingsStore final : public ISettingsStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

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

  // Number of Save calls so far (IncrementInt saves too).
  int SaveCount() const { return saveCount_; }
  // Restores the values of the last Save.
  void DropUnsaved() { live_ = saved_; }
  // Number of keys held.
  size_t Size() const { return live_.size(); }

 private:
  std::map<std::string, Value, std::less<>> live_;
  std::map<std::string, Value, std::less<>> saved_;
  int saveCount_ = 0;
};

// Installs a fresh in-memory store as the process-wide store for the lifetime of this object and
// restores the previous one afterwards.
class ScopedMemorySettingsStore {
 public:
  ScopedMemorySettingsStore() : previous_(SettingsStore()) { SetSettingsStore(&store); }
  ~ScopedMemorySettingsStore() { SetSettingsStore(previous_); }
  ScopedMemorySettingsStore(const ScopedMemorySettingsStore&) = delete;
  ScopedMemorySettingsStore& operator=(const ScopedMemorySettingsStore&) = delete;
  MemorySettingsStore store;

 private:
  ISettingsStore* previous_;
};

}  // namespace orv
