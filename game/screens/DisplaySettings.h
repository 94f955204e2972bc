#pragma once
#include <string>

namespace orv {

// Shorthands for the player's settings that the screens and the window read and write; each one
// forwards to GameConfig or the settings store under the same key and default.
namespace DisplaySettings {
float SFXVolume();         // 0..1, default 1
void SetSFXVolume(float v);
float MusicVolume();       // 0..1, default 0.2
void SetMusicVolume(float v);
int CueSensetivity();      // 1 fast, 2 medium, 3 slow
void SetCueSensetivity(int v);
int GraphicSettings();     // 0 low .. 2 high
void SetGraphicsSettings(int v);
std::string Player1Name();
std::string Player2Name();
// Whether the gameplay tutorial has been finished once.
bool TutorialComplete();
// The player's display name (default "Player1").
std::string Username();
}  // namespace DisplaySettings

}  // namespace orv
