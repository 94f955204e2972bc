#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/core/Enums.h"
#include "game/economy/MatchOutcome.h"
#include "game/economy/XPData.h"

namespace orv {

struct Room;

// The player's career numbers, XP and level, and the accounting of a finished match. Every
// counter lives in the settings store; the object holds the level table and the last match's XP.
class PlayerStatsManager {
 public:
  static PlayerStatsManager& Instance();

  // Hands over the level table.
  void Build(const XPData& table) { xpData = table; }
  const XPData& Table() const { return xpData; }

  // Career counters, from the settings store.
  int32_t TotalGames() const;
  int32_t GamesWon() const;
  int32_t PerfectWins() const;
  int32_t WinStreak() const;
  int32_t BallsPotted() const;
  int32_t TournamentsWon() const;
  int32_t TotalNewsCount() const;
  void SetTotalNewsCount(int32_t count);
  int32_t CurrentXP() const;
  int32_t CurrentLevel() const;
  // League name of the current level.
  std::string CurrentRank() const;
  std::string GetRankforLevel(int32_t level) const { return xpData.GetCurrentRank(level); }
  std::string GetPreviousRank() const { return xpData.GetPreviousRank(CurrentRank()); }
  std::string GetNextRank(std::string_view rank) const { return xpData.GetNextRank(rank); }
  int32_t GetGetMinLevelForRank(std::string_view rank) const { return xpData.GetMinLevelForRank(rank); }
  // XP the next level needs.
  int32_t GetXPRequiredForNextLevelString() const;
  // Current XP / next requirement, for progress bars.
  float GetXPFillValue() const;
  // Adds XP and raises the level as often as the XP covers (the remainder carries over).
  void AddXP(int32_t amount);
  // The backend's XP and level at login, taken without recalculation.
  void OverrideXP(int32_t xp);
  void OverrideLevel(int32_t level);
  // Sends the statistics "XP" and "Level" with the current values.
  void SendXPAndLevel();

  // Level and league before a match result is applied.
  struct LevelSnapshot {
    int32_t level = 1;
    std::string rank;
  };
  LevelSnapshot SnapshotLevel() const { return {CurrentLevel(), CurrentRank()}; }
  // After a result: true when the level rose past before; sets isLeagueUpdated when the league
  // changed too.
  bool CheckLevelUp(const LevelSnapshot& before);

  // Applies a finished match of the local player (online or against the computer).
  void OnGameOver(Players winner, const Room& currentRoom, int32_t totalBallsPocketed, const MatchOutcome& match);
  // Games won and streak + 1, their achievements, statistic and player data.
  void AddWin();
  // Perfect wins + 1, its achievement and statistic.
  void AddPerfectWin();
  // Total games + 1, its achievement and player data.
  void IncreamentTotalGames();
  // Adds amount potted balls; in an online match also the groups of the local player's record.
  void AddBallAfterPot(int32_t amount);
  // Tournament wins + 1, the event's leaderboard statistic (or the monthly ones), its achievement.
  void IncrementTournamentsWon();
  void ResetWinStreak();
  // Games won / total games x 100; 0 with no games.
  float GetWinPercentage() const;
  // Applies one backend player-data pair at login.
  void OverrideData(std::string_view key, std::string_view value);
  // Appends every non-empty id of a comma list to the read-news list.
  void AddReadNewsToList(std::string_view text);
  int32_t GetReadNewsCount() const { return static_cast<int32_t>(readNewsList.size()); }
  const std::vector<std::string>& ReadNewsList() const { return readNewsList; }
  // The balls' names joined with ",".
  static std::string GetSplitListOfBallsPocketed(const std::vector<BallId>& balls);
  // Records "PostMatchData" from the local player's record of the last match.
  void ReportAnalytics(bool isWinner);
  // XP awarded by the last finished match.
  int32_t GetXPForCurrentRoom() const { return xpForCurrentRoom; }

  int32_t GetUnreadNewsCount = 0;
  int32_t readNewsCount = 0;
  bool isLeagueUpdated = false;
  CallbackList<bool> OnNewsMessageCountChanged;

 private:
  PlayerStatsManager() = default;

  XPData xpData;
  int32_t xpForCurrentRoom = 0;
  std::vector<std::string> readNewsList;
  MatchOutcome currentMatch;  // the match being accounted, for the steps that read it
};

}  // namespace orv
