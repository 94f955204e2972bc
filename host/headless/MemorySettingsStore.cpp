/*
 * Holds settings in a live map that reads and writes use, and a saved map that changes only in
 * Save. A deletion is therefore as provisional as a write until Save runs.
 */
#include "host/headless/MemorySettingsStore.h"

namespace orv {
namespace {
// Looks a key up and returns its value only if it is stored as exactly T: after SetInt, GetFloat
// on that key yields nothing, with no conversion.
template <typename T, typename Map>
std::optional<T> Typed(const Map& m, std::string_view key) {
  auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return std::nullopt;
}
}  // namespace

std::optional<int32_t> MemorySettingsStore::GetInt(std::string_view key) const { return Typed<int32_t>(live_, key); }
std::optional<float> MemorySettingsStore::GetFloat(std::string_view key) const { return Typed<float>(live_, key); }
std::optional<std::string> MemorySettingsStore::GetString(std::string_view key) const {
  return Typed<std::string>(live_, key);
}
// Overwriting replaces the stored type too, so a key holds one value of one type.
void MemorySettingsStore::SetInt(std::string_view key, int32_t value) { live_.insert_or_assign(std::string(key), value); }
void MemorySettingsStore::SetFloat(std::string_view key, float value) { live_.insert_or_assign(std::string(key), value); }
void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
  live_.insert_or_assign(std::string(key), std::string(value));
}
bool MemorySettingsStore::HasKey(std::string_view key) const { return live_.find(key) != live_.end(); }
void MemorySettingsStore::DeleteKey(std::string_view key) {
  if (auto it = live_.find(key); it != live_.end()) live_.erase(it);
}
void MemorySettingsStore::DeleteAll() { live_.clear(); }
void MemorySettingsStore::Save() {
  saved_ = live_;
  ++saveCount_;
}

}  // namespace orv
