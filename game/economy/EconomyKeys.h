/*
 * Gives economy code one namespace for its settings keys and backend names. Most entries are
 * compile-time aliases of PersistentConstants, so a key changed there changes here too; a few are
 * spelled out in place.
 */
#pragma once
#include "game/account/PersistentConstants.h"

// Settings keys and backend names the economy reads and writes.
namespace orv::keys {

inline constexpr const char* CurrentXP = PersistentConstants::CurrentXP;
inline constexpr const char* CurrentLevel = PersistentConstants::CurrentLevel;
inline constexpr const char* TotalGames = PersistentConstants::TotalGames;
inline constexpr const char* GamesWon = PersistentConstants::GamesWon;
inline constexpr const char* PerfectWins = PersistentConstants::PerfectWins;
inline constexpr const char* WinStreak = PersistentConstants::WinStreak;
inline constexpr const char* BallsPotted = PersistentConstants::BallsPotted;
inline constexpr const char* TournamentsWon = PersistentConstants::TournamentsWon;
// The alias and its source differ in name here: a search for TotalNewsCount alone will not find
// uses of TotalN.
inline constexpr const char* TotalNewsCount = PersistentConstants::TotalN;
inline constexpr const char* ReadNews = PersistentConstants::ReadNews;
inline constexpr const char* OfflineCoinsDeducted = PersistentConstants::OfflineCoinsDeducted;
inline constexpr const char* AchievementCountPrefix = PersistentConstants::AchievementCount;
inline constexpr const char* AchievementClaimed = PersistentConstants::AchievementClaimed;
// Spelled out here and not taken from PersistentConstants, so this line is where the text of the
// key is set.
inline constexpr const char* Chips = "chips";  // the wallet's coin balance

inline constexpr const char* CurrentCueIDs = PersistentConstants::CurrentCueIDs;
// CueStatsManager reads this key through PersistentConstants directly; being an alias, both
// spellings give the same text.
inline constexpr const char* ActiveCueID = PersistentConstants::ActiveCueID;
inline constexpr const char* Price = PersistentConstants::Price;
inline constexpr const char* ShotsPlayed = PersistentConstants::ShotsPlayed;
inline constexpr const char* AutoRecharge = PersistentConstants::AutoRecharge;

// Player data and statistic names shared with the backend.
inline constexpr const char* Rewards = PersistentConstants::Rewards;
// StatXP and StatLevel are literals of their own, independent of CurrentXP and CurrentLevel above;
// changing one pair does not change the other.
inline constexpr const char* StatXP = "XP";
inline constexpr const char* StatLevel = "Level";
inline constexpr const char* CoinsWon = PersistentConstants::CoinsWon;
inline constexpr const char* OverallGamesWon = PersistentConstants::OverallGamesWon;
inline constexpr const char* TournamentGamesWon = PersistentConstants::TournamentGamesWon;
inline constexpr const char* MonthlyRewardAndRecognition = PersistentConstants::MonthlyRewardAndRecognition;

}  // namespace orv::keys
