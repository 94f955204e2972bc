#pragma once

// Settings keys and backend names the economy reads and writes.
namespace orv::keys {

inline constexpr const char* CurrentXP = "com.vantorel.xp";
inline constexpr const char* CurrentLevel = "com.vantorel.level";
inline constexpr const char* TotalGames = "com.vantorel.totalgames";
inline constexpr const char* GamesWon = "com.vantorel.gameswon";
inline constexpr const char* PerfectWins = "com.vantorel.perfectWins";
inline constexpr const char* WinStreak = "com.vantorel.winstreak";
inline constexpr const char* BallsPotted = "com.vantorel.ballspotted";
inline constexpr const char* TournamentsWon = "com.vantorel.tournamentswon";
inline constexpr const char* TotalNewsCount = "TotalN";
inline constexpr const char* ReadNews = "ReadNews";
inline constexpr const char* OfflineCoinsDeducted = "OfflineCoinsDeducted";
inline constexpr const char* AchievementCountPrefix = "com.vantorel.achievement_count_";
inline constexpr const char* AchievementClaimed = "com.vantorel.achievement_claimed";
inline constexpr const char* Chips = "chips";  // the wallet's coin balance

inline constexpr const char* CurrentCueIDs = "CurrentCueIDs";
inline constexpr const char* ActiveCueID = "ActiveCueID";
inline constexpr const char* Price = "cuePrice";
inline constexpr const char* ShotsPlayed = "ShotsPlayed";
inline constexpr const char* AutoRecharge = "AutoRecharge";

// Player data and statistic names shared with the backend.
inline constexpr const char* Rewards = "rewards";
inline constexpr const char* StatXP = "XP";
inline constexpr const char* StatLevel = "Level";
inline constexpr const char* CoinsWon = "CoinsWon";
inline constexpr const char* OverallGamesWon = "OverallGamesWon";
inline constexpr const char* TournamentGamesWon = "TournamentGamesWon";
inline constexpr const char* MonthlyRewardAndRecognition = "MonthlyRewardAndRecognition";

}  // namespace orv::keys
