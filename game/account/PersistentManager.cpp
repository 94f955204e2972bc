/*
 * Forwards settings reads and writes to the store installed in the platform layer and keeps no
 * values itself. Each method asks Store() afresh, so no store pointer is held between calls. Typed
 * reads get an optional from the store and turn an empty one into the caller's default.
 */
#include "game/account/PersistentManager.h"

#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"

namespace orv {
namespace {
// Without an installed store every read gives its default and writes are dropped; said once.
ISettingsStore* Store() {
  ISettingsStore* s = SettingsStore();
  // Shared by all calls, so the many reads and writes that pass here log the error a single time
  // per process.
  static bool warned = false;
  if (!s && !warned) {
    warned = true;
    Log().Error("No settings store installed: settings are not kept");
  }
  return s;
}
}  // namespace

void PersistentManager::SaveString(std::string_view key, std::string_view value) {
  if (auto* s = Store()) s->SetString(key, value);
}
std::string PersistentManager::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto* s = Store()) {
    // An empty optional falls through to the default, while a stored empty text is returned as it
    // is, even when the default is not empty.
    if (auto v = s->GetString(key)) return *v;
  }
  return std::string(defaultValue);
}
void PersistentManager::SetInt(std::string_view key, int32_t value) {
  if (auto* s = Store()) s->SetInt(key, value);
}
int32_t PersistentManager::GetInt(std::string_view key, int32_t defaultValue) {
  if (auto* s = Store()) {
    if (auto v = s->GetInt(key)) return *v;
  }
  return defaultValue;
}
void PersistentManager::SetFloat(std::string_view key, float value) {
  if (auto* s = Store()) s->SetFloat(key, value);
}
float PersistentManager::GetFloat(std::string_view key, float defaultValue) {
  if (auto* s = Store()) {
    if (auto v = s->GetFloat(key)) return *v;
  }
  return defaultValue;
}
bool PersistentManager::HasKey(std::string_view key) {
  auto* s = Store();
  return s && s->HasKey(key);
}
void PersistentManager::RemoveKey(std::string_view key) {
  if (auto* s = Store()) s->DeleteKey(key);
}
void PersistentManager::IncrementByCount(std::string_view key, int32_t count) {
  if (auto* s = Store()) s->IncrementInt(key, count);
}
void PersistentManager::Save() {
  if (auto* s = Store()) s->Save();
}

}  // namespace orv
