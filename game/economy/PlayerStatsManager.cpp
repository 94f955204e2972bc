/*
 * Books a finished match into the career counters and reports it to the achievements, the backend
 * and analytics. OnGameOver drives the work: it copies the match into currentMatch, updates the
 * counters, picks the XP, and then calls AddXP, ReportAnalytics and SendXPAndLevel. Several of
 * these steps read currentMatch instead of taking parameters, so they depend on that copy being
 * made first. At login the data flows the other way, with OverrideXP, OverrideLevel and
 * OverrideData writing backend values over the local ones.
 */
#include "game/economy/PlayerStatsManager.h"

#include <algorithm>
#include <climits>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/RewardManager.h"
#include "game/economy/RoomData.h"
#include "game/events/EventsManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"
#include "game/platform/Log.h"

namespace orv {

using K = PersistentConstants;

PlayerStatsManager& PlayerStatsManager::Instance() {
  static PlayerStatsManager instance;
  return instance;
}

int32_t PlayerStatsManager::TotalGames() const { return PersistentManager::GetInt(K::TotalGames, 0); }
int32_t PlayerStatsManager::GamesWon() const { return PersistentManager::GetInt(K::GamesWon, 0); }
int32_t PlayerStatsManager::PerfectWins() const { return PersistentManager::GetInt(K::PerfectWins, 0); }
int32_t PlayerStatsManager::WinStreak() const { return PersistentManager::GetInt(K::WinStreak, 0); }
int32_t PlayerStatsManager::BallsPotted() const { return PersistentManager::GetInt(K::BallsPotted, 0); }
int32_t PlayerStatsManager::TournamentsWon() const { return PersistentManager::GetInt(K::TournamentsWon, 0); }
int32_t PlayerStatsManager::TotalNewsCount() const { return PersistentManager::GetInt(K::TotalN, 0); }
void PlayerStatsManager::SetTotalNewsCount(int32_t count) { PersistentManager::SetInt(K::TotalN, count); }
int32_t PlayerStatsManager::CurrentXP() const { return PersistentManager::GetInt(K::CurrentXP, 0); }
// Levels start at 1, unlike the counters above, which start at 0.
int32_t PlayerStatsManager::CurrentLevel() const { return PersistentManager::GetInt(K::CurrentLevel, 1); }
std::string PlayerStatsManager::CurrentRank() const { return xpData.GetCurrentRank(CurrentLevel()); }

int32_t PlayerStatsManager::GetXPRequiredForNextLevelString() const {
  return xpData.GetXPForLevel(CurrentLevel() + 1);
}

float PlayerStatsManager::GetXPFillValue() const {
  const int32_t need = GetXPRequiredForNextLevelString();
  // The bar shows 50 XP out of 200 as 0.25. A requirement of 0 gives an empty bar instead of a
  // division by zero.
  return need > 0 ? float(CurrentXP()) / float(need) : 0.0f;
}

// The stored XP is the progress within the current level, not a career total. With level 1 and 150
// XP after the addition, and requirements of 100 for level 2 and 200 for level 3, the loop stores
// level 2 and 50 XP, then stops.
void PlayerStatsManager::AddXP(int32_t amount) {
  int64_t xp = int64_t{CurrentXP()} + amount;
  int32_t level = CurrentLevel();
  // This write covers the case where no level is gained, as the loop writes only when it climbs.
  // The sum is kept in 64 bits and clamped for storage so that a large grant cannot wrap.
  PersistentManager::SetInt(K::CurrentXP, static_cast<int32_t>(std::clamp<int64_t>(xp, INT32_MIN, INT32_MAX)));
  for (;;) {
    const int32_t need = xpData.GetXPForLevel(level + 1);
    // A requirement of zero (no table yet) must not climb without end.
    if (need <= 0 || xp < need || level == INT32_MAX) break;
    ++level;
    xp -= need;
    PersistentManager::SetInt(K::CurrentLevel, level);
    PersistentManager::SetInt(K::CurrentXP, static_cast<int32_t>(xp));
  }
  PersistentManager::Save();
}

bool PlayerStatsManager::CheckLevelUp(const LevelSnapshot& before) {
  // The caller must take the snapshot before the XP is applied, or both levels are equal and no
  // rise is seen.
  if (CurrentLevel() <= before.level) return false;
  // The flag is only raised here and not lowered, so it stays set until other code clears it.
  if (CurrentRank() != before.rank) isLeagueUpdated = true;
  return true;
}

// XP beyond the next requirement is stored as it is. The level does not climb until a later AddXP
// call runs its loop.
void PlayerStatsManager::OverrideXP(int32_t xp) { PersistentManager::SetInt(K::CurrentXP, xp); }
void PlayerStatsManager::OverrideLevel(int32_t level) { PersistentManager::SetInt(K::CurrentLevel, level); }

void PlayerStatsManager::SendXPAndLevel() {
  Backend().UpdatePlayerStatistics({{K::StatXP, CurrentXP()}, {K::StatLevel, CurrentLevel()}});
}

void PlayerStatsManager::OnGameOver(Players winner, const Room& currentRoom, int32_t totalBallsPocketed,
                                    const MatchOutcome& match) {
  // This must come first: the ball achievements, the tournament statistics and the analytics all
  // read currentMatch, and would otherwise report the previous match.
  currentMatch = match;
  const bool won = winner == match.localPlayer;
  auto& achievements = AchievementManager::Instance();
  IncreamentTotalGames();
  AddBallAfterPot(totalBallsPocketed);
  achievements.ReportAchievementToGroupWithID(AchievementType::SpinMaster, match.spinCount);
  bool grantsXP = true;
  if (match.isTournament) {
    // An event missing from the catalogue grants no XP: the last match's figure stays for the
    // screen, but adding it again would pay that match twice.
    const Events* event = EventsManagerFactory::Instance()->GetEventDetailsForId(match.tournamentId);
    grantsXP = event != nullptr;
    // A tournament match counts in total games and tournament wins, but leaves games won, the win
    // streak and perfect wins untouched, whether it is won or lost.
    if (won) {
      if (event) xpForCurrentRoom = event->xpAfterWin;
      IncrementTournamentsWon();
    } else if (event) {
      xpForCurrentRoom = event->xpAfterLoss;
    }
    achievements.ReportAchievementToGroupWithID(AchievementType::EventMaster, 1);
  } else if (!won) {
    xpForCurrentRoom = currentRoom.xp.Lose;
    ResetWinStreak();
  } else {
    xpForCurrentRoom = currentRoom.xp.Win;
    AddWin();
    const Players opponent = winner == Players::PlayerTwo ? Players::PlayerOne : Players::PlayerTwo;
    // A win is perfect when the opponent's recorded score is 0. Only wins outside tournaments
    // reach this test.
    if (match.Of(opponent).score == 0) AddPerfectWin();
  }
  if (grantsXP) AddXP(xpForCurrentRoom);
  ReportAnalytics(won);
  // This follows AddXP so that the backend receives the level and XP after the match.
  SendXPAndLevel();
}

void PlayerStatsManager::AddWin() {
  // Both counters are raised before the backend calls, because the player data below sends the
  // total read back from the store. The statistic gets just the 1 for this win.
  PersistentManager::IncrementByCount(K::GamesWon, 1);
  PersistentManager::IncrementByCount(K::WinStreak, 1);
  auto& achievements = AchievementManager::Instance();
  achievements.ReportAchievementToGroupWithID(AchievementType::FindAndDestroy, 1);
  achievements.ReportAchievementToGroupWithID(AchievementType::FirstTaste);
  Backend().UpdatePlayerStatistics({{K::OverallGamesWon, 1}});
  Backend().UpdatePlayerDataString({{K::GamesWon, std::to_string(GamesWon())}});
}

void PlayerStatsManager::AddPerfectWin() {
  PersistentManager::IncrementByCount(K::PerfectWins, 1);
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::KnockoutKing, 1);
  Backend().UpdatePlayerStatistics({{K::PerfectWins, 1}});
}

void PlayerStatsManager::IncreamentTotalGames() {
  PersistentManager::IncrementByCount(K::TotalGames, 1);
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::Challenger, 1);
  Backend().UpdatePlayerDataString({{K::TotalGames, std::to_string(TotalGames())}});
}

void PlayerStatsManager::AddBallAfterPot(int32_t amount) {
  PersistentManager::IncrementByCount(K::BallsPotted, amount);
  auto& achievements = AchievementManager::Instance();
  // The group achievements come from the match record, not from amount, so a call outside
  // OnGameOver would use the record of the last match booked.
  if (currentMatch.gameMode == GameModes::PlayOnline) {
    const MatchPlayerRecord& me = currentMatch.Of(currentMatch.localPlayer);
    achievements.ReportAchievementToGroupWithID(AchievementType::StripesKing, me.stripesPotted);
    achievements.ReportAchievementToGroupWithID(AchievementType::SolidsKing, me.solidsPotted);
  }
  achievements.ReportAchievementToGroupWithID(AchievementType::KingOfPots, amount);
  Backend().UpdatePlayerDataString({{K::BallsPotted, std::to_string(BallsPotted())}});
}

void PlayerStatsManager::IncrementTournamentsWon() {
  PersistentManager::IncrementByCount(K::TournamentsWon, 1);
  // The match's leaderboard name only selects the branch; the statistic's name and trophies come
  // from the event. When the name is set but the event is unknown or has no leaderboard id, no
  // statistic is sent, though the win and its achievement still count.
  if (!currentMatch.tournamentLB.empty()) {
    const Events* event = EventsManagerFactory::Instance()->GetEventDetailsForId(currentMatch.tournamentId);
    if (event && !event->leaderboardID.empty()) {
      Log().Info("Reporting " + std::to_string(event->trophiesAfterWin) + " " + event->leaderboardID);
      Backend().UpdatePlayerStatistics({{event->leaderboardID, event->trophiesAfterWin}});
    }
  } else {
    Log().Info("Reporting in else");
    Backend().UpdatePlayerStatistics({{K::TournamentGamesWon, 3}, {K::MonthlyRewardAndRecognition, 3}});
  }
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::HallOfFame, 1);
}

void PlayerStatsManager::ResetWinStreak() { PersistentManager::SetInt(K::WinStreak, 0); }

float PlayerStatsManager::GetWinPercentage() const {
  const int32_t total = TotalGames();
  // Without games the result is 0 instead of a division by zero; 3 wins in 4 games give 75.
  return total == 0 ? 0.0f : float(GamesWon()) / float(total) * 100.0f;
}

void PlayerStatsManager::OverrideData(std::string_view key, std::string_view value) {
  auto& achievements = AchievementManager::Instance();
  // The achievements see each pair first, and a key they accept goes no further. The remaining
  // keys are matched by name below, and one that matches nothing is stored as plain text.
  if (achievements.OverrideAchievements(key, value)) return;
  if (key == K::GamesWon || key == K::TotalGames || key == K::BallsPotted || key == K::PerfectWins) {
    if (auto n = ParseInt(value)) {
      PersistentManager::SetInt(key, *n);
    } else {
      // The game always writes these as decimal text; anything else is not trusted over the
      // local figure.
      Log().Error("Player data " + std::string(key) + " is not a number; the local value stays");
    }
  } else if (key == K::AchievementClaimed) {
    achievements.OverrideAchievementClaimed(key, value);
  } else if (key == K::Rewards) {
    try {
      RewardManager::Instance().Build(value);
    } catch (const std::exception& e) {
      // A reward text that fails to parse is only logged, so the login can go on to its other
      // pairs and the present reward list stays.
      Log().Info(std::string("Exception ") + e.what());
    }
  } else if (key == K::ReadNews) {
    AddReadNewsToList(value);
  } else {
    PersistentManager::SaveString(key, value);
  }
}

void PlayerStatsManager::AddReadNewsToList(std::string_view text) {
  for (auto& id : SplitNonEmpty(text)) readNewsList.push_back(std::move(id));
}

std::string PlayerStatsManager::GetSplitListOfBallsPocketed(const std::vector<BallId>& balls) {
  std::string out;
  for (size_t i = 0; i < balls.size(); ++i) {
    if (i) out += ',';
    const int n = ToInt(balls[i]);
    // Zero is tested first and gives the cue ball. The cue ball, a ball numbered 3 and an empty
    // entry become "CueBall,Ball3,None".
    out += n == 0 ? "CueBall" : (balls[i] == BallId::None ? "None" : "Ball" + std::to_string(n));
  }
  return out;
}

void PlayerStatsManager::ReportAnalytics(bool isWinner) {
  // The figures come from the match record, so the total sent is the length of its pocketed list
  // and not the count that was passed to OnGameOver.
  const MatchPlayerRecord& me = currentMatch.Of(currentMatch.localPlayer);
  LogAnalyticsEvent("PostMatchData",
                    {{"playerBallType", std::string(ToString(me.ballType))},
                     {"pocketedBallIDsequence", GetSplitListOfBallsPocketed(me.pocketedBalls)},
                     {"solidBallsPocketed", std::to_string(me.solidsPotted)},
                     {"stripesBallsPocketed", std::to_string(me.stripesPotted)},
                     {"totalBallsPocketed", std::to_string(me.pocketedBalls.size())},
                     {"is8BallPocketed", me.pocketed8Ball ? "true" : "false"},
                     {"didWin", isWinner ? "true" : "false"}});
}

}  // namespace orv
