#pragma once

namespace orv {

// The scenes of the game: "Bootstrap" first, "UI" for the menus, and one table scene on top of
// "UI" per match.
namespace Scenes {
inline constexpr const char* BOOTSTRAP = "Bootstrap";
inline constexpr const char* UI = "UI";
inline constexpr const char* GAMEPLAY = "GamePlay";                         // pass and play
inline constexpr const char* GAMEPLAY_MULTIPLAYER = "GamePlayMultiplayer";  // online and computer
inline constexpr const char* TUTORIAL = "Tutorial";
}  // namespace Scenes

// Single pages around a match.
enum class PageType { None = 0, HUDScreen = 1, LoadingScreen = 2, PauseScreen = 3, UserFindScreen = 4, GameOverScreen = 5 };

// Popups; one is open at a time.
enum class PopupType {
  PlayerStats = 0,
  EmojiPanel = 1,
  PauseScreen = 2,
  NewsScreen = 3,
  CueSticks = 4,
  RewardScreen = 5,
  VoiceChatAlert = 6,
  ChallengePopUp = 7,
  None = 8,
};

// Pages of the main menu's pager, by index.
namespace MenuPages {
inline constexpr int LEADERBOARDS = 0;
inline constexpr int STORE = 1;
inline constexpr int ROOMS = 2;
inline constexpr int EVENTS = 3;
inline constexpr int PASS_AND_PLAY = 4;
inline constexpr int COUNT = 5;
}  // namespace MenuPages

}  // namespace orv
