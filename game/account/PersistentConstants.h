#pragma once

namespace orv {

// Names of the local settings keys, plus the backend record, statistic and JSON field names that
// share the table. Keys are case-sensitive; a key that is a prefix is completed with a run-time id.
struct PersistentConstants {
  // Profile and progression.
  static constexpr const char* Username = "com.vantorel.profilename";
  static constexpr const char* CurrentXP = "com.vantorel.xp";
  static constexpr const char* CurrentLevel = "com.vantorel.level";
  static constexpr const char* ManualUserName = "com.vantorel.manual_username";
  static constexpr const char* CurrentAvatarId = "CurrentAvatarId";

  // Audio, input and graphics settings.
  static constexpr const char* SFXVolume = "com.vantorel.sfxvolume";
  static constexpr const char* MusicVolume = "com.vantorel.musicvolume";
  static constexpr const char* OpponentSpeaker = "com.vantorel.opponentspeaker";
  static constexpr const char* OpponentMic = "com.vantorel.mic";
  static constexpr const char* CueSensetivity = "com.vantorel.cuesensetivity";
  static constexpr const char* GraphicsSettings = "com.vantorel.graphicsettings";
  static constexpr const char* ShouldVibrate = "com.vantorel.shouldVibrate";
  static constexpr const char* TableSize = "com.vantorel.tablesize";

  // Match statistics.
  static constexpr const char* TotalGames = "com.vantorel.totalgames";
  static constexpr const char* GamesWon = "com.vantorel.gameswon";
  static constexpr const char* PerfectWins = "com.vantorel.perfectWins";
  static constexpr const char* WinStreak = "com.vantorel.winstreak";
  static constexpr const char* BallsPotted = "com.vantorel.ballspotted";
  static constexpr const char* TournamentsWon = "com.vantorel.tournamentswon";

  // Login and first-run flags (presence or the integer 1).
  static constexpr const char* PlayAsGuest = "com.vantorel.play_as_guest";
  static constexpr const char* PlayViaSocialnet = "com.vantorel.play_via_socialnet";
  static constexpr const char* IsPlayingFirstTime = "com.vantorel.isplayingfirsttime";
  static constexpr const char* TutorialComplete = "com.vantorel.tutorialComplete";
  static constexpr const char* FirstTimeRoom = "com.vantorel.firsttimeRoom";
  static constexpr const char* ShowCommunicationPopup = "com.vantorel.showcompopup";
  static constexpr const char* ShowEditIcon = "ShowEditIcon";

  // Pass and play.
  static constexpr const char* Player1Name = "com.vantorel.player1name";
  static constexpr const char* Player2Name = "com.vantorel.player2name";

  // Economy and cue collection (comma-joined lists where noted).
  static constexpr const char* Chips = "chips";  // the wallet's coin balance
  static constexpr const char* OfflineCoinsDeducted = "OfflineCoinsDeducted";
  static constexpr const char* CurrentCueIDs = "CurrentCueIDs";  // int list
  static constexpr const char* ActiveCueID = "ActiveCueID";      // decimal text
  static constexpr const char* Price = "cuePrice";               // int list
  static constexpr const char* ShotsPlayed = "ShotsPlayed";      // int list
  static constexpr const char* AutoRecharge = "AutoRecharge";    // int list

  // News, events, promotions and reminders.
  static constexpr const char* ReadNews = "ReadNews";          // text list
  static constexpr const char* ViewedEvents = "ViewedEvents";  // text list
  static constexpr const char* VideoID = "com.vantorel.videoid";
  static constexpr const char* BannerCount = "com.vantorel.bannerCount";  // prefix, followed by the banner id
  static constexpr const char* D1Notification = "com.vantorel.d1notification";
  static constexpr const char* D7Notification = "com.vantorel.d7notification";

  // Keys built from run-time values: prefixes and suffixes.
  static constexpr const char* TotalN = "TotalN";
  static constexpr const char* NewsInitialDate = "NewsInitialDate";  // suffix after a news id
  static constexpr const char* AchievementCount = "com.vantorel.achievement_count_";  // prefix, then the type name
  static constexpr const char* AchievementClaimed = "com.vantorel.achievement_claimed";  // text list
  static constexpr const char* EnteredTournament = "enteredTournament";  // value under an event id
  static constexpr const char* NotificationDate = "Date";  // suffix after a reminder's schedule id

  // Backend statistic names.
  static constexpr const char* StatXP = "XP";
  static constexpr const char* StatLevel = "Level";
  static constexpr const char* CoinsWon = "CoinsWon";
  static constexpr const char* OverallGamesWon = "OverallGamesWon";
  static constexpr const char* TournamentGamesWon = "TournamentGamesWon";
  static constexpr const char* MonthlyRewardAndRecognition = "MonthlyRewardAndRecognition";

  // Backend title-data keys.
  static constexpr const char* Version = "Version";
  static constexpr const char* CueStickFileVersion = "CueStickFileVersion";
  static constexpr const char* CrossRoomMatch = "CrossRoomMatch";
  static constexpr const char* DisableAI = "DisableAI";
  static constexpr const char* DisableAIOnLevel = "DisableAIOnLevel";
  static constexpr const char* DisableChorus = "DisableChorus";

  // Backend player-data key of the claimed rewards.
  static constexpr const char* Rewards = "rewards";

  // Field names of a cue record in the player data.
  static constexpr const char* Aim = "aim";
  static constexpr const char* Time = "time";
  static constexpr const char* Force = "force";
  static constexpr const char* Spin = "spin";
  static constexpr const char* Purchased = "purchased";

  // Shots a cue plays before it needs a recharge.
  static constexpr int ShotsThreshold = 50;
};

}  // namespace orv
