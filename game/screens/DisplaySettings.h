#pragma once
#include <string>

namespace orv {

// The player's settings that the screens, the audio and the tutorial read and write, under the
// settings store's keys and with their defaults. Without an installed store reads give the
// defaults and writes are dropped.
namespace DisplaySettings {
inline constexpr const char* SFX_VOLUME_KEY = "com.vantorel.sfxvolume";
inline constexpr const char* MUSIC_VOLUME_KEY = "com.vantorel.musicvolume";
inline constexpr const char* CUE_SENSETIVITY_KEY = "com.vantorel.cuesensetivity";
inline constexpr const char* GRAPHICS_KEY = "com.vantorel.graphicsettings";
inline constexpr const char* PLAYER1_NAME_KEY = "com.vantorel.player1name";
inline constexpr const char* PLAYER2_NAME_KEY = "com.vantorel.player2name";
inline constexpr const char* TUTORIAL_COMPLETE_KEY = "com.vantorel.tutorialComplete";
inline constexpr const char* OFFLINE_COINS_KEY = "OfflineCoinsDeducted";
inline constexpr const char* MANUAL_USERNAME_KEY = "com.vantorel.manual_username";
inline constexpr const char* USERNAME_KEY = "com.vantorel.profilename";

// Effects volume 0..1 (default 1); out-of-range stored values are clamped.
float SFXVolume();
void SetSFXVolume(float v);
// Music volume 0..1 (default 0.2).
float MusicVolume();
void SetMusicVolume(float v);
// Aiming sensitivity: 1 fast, 2 medium, 3 slow (default 1); other stored values read as 1.
int CueSensetivity();
void SetCueSensetivity(int v);
// Graphics quality 0 low .. 2 high (default 2).
int GraphicSettings();
void SetGraphicsSettings(int v);
std::string Player1Name();
void SetPlayer1Name(const std::string& name);
std::string Player2Name();
void SetPlayer2Name(const std::string& name);
bool TutorialComplete();
void SetTutorialComplete();
// Fees charged locally whose backend deduction failed.
int OfflineCoinsDeducted();
void AddOfflineCoinsDeducted(int fee);
// The player's display name (default "Player1").
std::string Username();
}  // namespace DisplaySettings

}  // namespace orv
