#include "game/screens/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "game/platform/SettingsStore.h"

namespace orv::DisplaySettings {
namespace {
float GetFloat(const char* key, float def) {
  auto* s = SettingsStore();
  if (!s) return def;
  auto v = s->GetFloat(key);
  return v ? *v : def;
}
int GetInt(const char* key, int def) {
  auto* s = SettingsStore();
  if (!s) return def;
  auto v = s->GetInt(key);
  return v ? *v : def;
}
std::string GetString(const char* key, const char* def) {
  auto* s = SettingsStore();
  if (!s) return def;
  auto v = s->GetString(key);
  return v ? *v : std::string(def);
}
float Volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

float SFXVolume() { return Volume01(GetFloat(SFX_VOLUME_KEY, 1.0f)); }
void SetSFXVolume(float v) {
  if (auto* s = SettingsStore()) s->SetFloat(SFX_VOLUME_KEY, Volume01(v));
}
float MusicVolume() { return Volume01(GetFloat(MUSIC_VOLUME_KEY, 0.2f)); }
void SetMusicVolume(float v) {
  if (auto* s = SettingsStore()) s->SetFloat(MUSIC_VOLUME_KEY, Volume01(v));
}
int CueSensetivity() {
  const int v = GetInt(CUE_SENSETIVITY_KEY, 1);
  return v >= 1 && v <= 3 ? v : 1;
}
void SetCueSensetivity(int v) {
  if (v < 1 || v > 3) return;
  if (auto* s = SettingsStore()) s->SetInt(CUE_SENSETIVITY_KEY, v);
}
int GraphicSettings() { return std::clamp(GetInt(GRAPHICS_KEY, 2), 0, 2); }
void SetGraphicsSettings(int v) {
  if (auto* s = SettingsStore()) s->SetInt(GRAPHICS_KEY, std::clamp(v, 0, 2));
}
std::string Player1Name() { return GetString(PLAYER1_NAME_KEY, "Player 1"); }
void SetPlayer1Name(const std::string& name) {
  if (auto* s = SettingsStore()) s->SetString(PLAYER1_NAME_KEY, name);
}
std::string Player2Name() { return GetString(PLAYER2_NAME_KEY, "Player 2"); }
void SetPlayer2Name(const std::string& name) {
  if (auto* s = SettingsStore()) s->SetString(PLAYER2_NAME_KEY, name);
}
bool TutorialComplete() {
  auto* s = SettingsStore();
  return s && s->HasKey(TUTORIAL_COMPLETE_KEY);
}
void SetTutorialComplete() {
  if (auto* s = SettingsStore()) {
    s->SetInt(TUTORIAL_COMPLETE_KEY, 1);
    s->Save();
  }
}
int OfflineCoinsDeducted() { return GetInt(OFFLINE_COINS_KEY, 0); }
void AddOfflineCoinsDeducted(int fee) {
  if (auto* s = SettingsStore()) {
    s->SetInt(OFFLINE_COINS_KEY, OfflineCoinsDeducted() + fee);
    s->Save();  // an owed fee must not be lost if the game is killed mid-match
  }
}
std::string Username() { return GetString(USERNAME_KEY, "Player1"); }

}  // namespace orv::DisplaySettings
