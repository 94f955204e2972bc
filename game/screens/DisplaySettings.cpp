/*
 * Free functions with no state of their own: volumes, cue sensitivity, graphics and the two player
 * names go through the GameConfig singleton on each call, while the tutorial flag and the username
 * are read straight from PersistentManager.
 */
#include "game/screens/DisplaySettings.h"

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"

namespace orv::DisplaySettings {

float SFXVolume() { return GameConfig::Instance().SFXVolume(); }
void SetSFXVolume(float v) { GameConfig::Instance().SetSFXVolume(v); }
float MusicVolume() { return GameConfig::Instance().MusicVolume(); }
void SetMusicVolume(float v) { GameConfig::Instance().SetMusicVolume(v); }
int CueSensetivity() { return GameConfig::Instance().CueSensetivity(); }
void SetCueSensetivity(int v) { GameConfig::Instance().SetCueSensetivity(v); }
int GraphicSettings() { return GameConfig::Instance().GraphicSettings(); }
void SetGraphicsSettings(int v) { GameConfig::Instance().SetGraphicsSettings(v); }
std::string Player1Name() { return GameConfig::Instance().Player1Name(); }
std::string Player2Name() { return GameConfig::Instance().Player2Name(); }
// Only the key's presence counts; its value is not read, so storing anything under it marks the
// tutorial as finished.
bool TutorialComplete() { return PersistentManager::HasKey(PersistentConstants::TutorialComplete); }
std::string Username() { return PersistentManager::GetString(PersistentConstants::Username, "Player1"); }

}  // namespace orv::DisplaySettings
