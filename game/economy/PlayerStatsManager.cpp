#include "game/economy/PlayerStatsManager.h"

#include <algorithm>
#include <climits>

#include "game/economy/AchievementManager.h"
#include "game/economy/EconomyKeys.h"
#include "game/economy/Prefs.h"
#include "game/economy/RewardManager.h"
#include "game/economy/RoomData.h"
#include "game/events/EventsManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"
#include "game/platform/Log.h"

namespace orv {

PlayerStatsManager& PlayerStatsManager::Instance() {
  static PlayerStatsManager instance;
  return instance;
}

int32_t PlayerStatsManager::TotalGames() const { return prefs::GetInt(keys::TotalGames, 0); }
int32_t PlayerStatsManager::GamesWon() const { return prefs::GetInt(keys::GamesWon, 0); }
int32_t PlayerStatsManager::PerfectWins() const { return prefs::GetInt(keys::PerfectWins, 0); }
int32_t PlayerStatsManager::WinStreak() const { return prefs::GetInt(keys::WinStreak, 0); }
int32_t PlayerStatsManager::BallsPotted() const { return prefs::GetInt(keys::BallsPotted, 0); }
int32_t PlayerStatsManager::TournamentsWon() const { return prefs::GetInt(keys::TournamentsWon, 0); }
int32_t PlayerStatsManager::TotalNewsCount() const { return prefs::GetInt(keys::TotalNewsCount, 0); }
void PlayerStatsManager::SetTotalNewsCount(int32_t count) { prefs::SetInt(keys::TotalNewsCount, count); }
int32_t PlayerStatsManager::CurrentXP() const { return prefs::GetInt(keys::CurrentXP, 0); }
int32_t PlayerStatsManager::CurrentLevel() const { return prefs::GetInt(keys::CurrentLevel, 1); }
std::string PlayerStatsManager::CurrentRank() const { return xpData.GetCurrentRank(CurrentLevel()); }

int32_t PlayerStatsManager::GetXPRequiredForNextLevelString() const {
  return xpData.GetXPForLevel(CurrentLevel() + 1);
}

float PlayerStatsManager::GetXPFillValue() const {
  const int32_t need = GetXPRequiredForNextLevelString();
  return need > 0 ? float(CurrentXP()) / float(need) : 0.0f;
}

void PlayerStatsManager::AddXP(int32_t amount) {
  int64_t xp = int64_t{CurrentXP()} + amount;
  int32_t level = CurrentLevel();
  prefs::SetInt(keys::CurrentXP, static_cast<int32_t>(std::clamp<int64_t>(xp, INT32_MIN, INT32_MAX)));
  for (;;) {
    const int32_t need = xpData.GetXPForLevel(level + 1);
    // A requirement of zero (no table yet) must not climb without end.
    if (need <= 0 || xp < need || level == INT32_MAX) break;
    ++level;
    xp -= need;
    prefs::SetInt(keys::CurrentLevel, level);
    prefs::SetInt(keys::CurrentXP, static_cast<int32_t>(xp));
  }
  prefs::Save();
}

bool PlayerStatsManager::CheckLevelUp(const LevelSnapshot& before) {
  if (CurrentLevel() <= before.level) return false;
  if (CurrentRank() != before.rank) isLeagueUpdated = true;
  return true;
}

void PlayerStatsManager::OverrideXP(int32_t xp) { prefs::SetInt(keys::CurrentXP, xp); }
void PlayerStatsManager::OverrideLevel(int32_t level) { prefs::SetInt(keys::CurrentLevel, level); }

void PlayerStatsManager::SendXPAndLevel() {
  Backend().UpdatePlayerStatistics({{keys::StatXP, CurrentXP()}, {keys::StatLevel, CurrentLevel()}});
}

void PlayerStatsManager::OnGameOver(Players winner, const Room& currentRoom, int32_t totalBallsPocketed,
                                    const MatchOutcome& match) {
  currentMatch = match;
  const bool won = winner == match.localPlayer;
  auto& achievements = AchievementManager::Instance();
  IncreamentTotalGames();
  AddBallAfterPot(totalBallsPocketed);
  achievements.ReportAchievementToGroupWithID(AchievementType::SpinMaster, match.spinCount);
  if (match.isTournament) {
    // An event missing from the catalogue grants no XP: the last match's figure stays.
    const Events* event = EventsManagerFactory::Instance()->GetEventDetailsForId(match.tournamentId);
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
    if (match.Of(opponent).score == 0) AddPerfectWin();
  }
  AddXP(xpForCurrentRoom);
  ReportAnalytics(won);
  SendXPAndLevel();
}

void PlayerStatsManager::AddWin() {
  prefs::IncrementByCount(keys::GamesWon, 1);
  prefs::IncrementByCount(keys::WinStreak, 1);
  auto& achievements = AchievementManager::Instance();
  achievements.ReportAchievementToGroupWithID(AchievementType::FindAndDestroy, 1);
  achievements.ReportAchievementToGroupWithID(AchievementType::FirstTaste);
  Backend().UpdatePlayerStatistics({{keys::OverallGamesWon, 1}});
  Backend().UpdatePlayerDataString({{keys::GamesWon, std::to_string(GamesWon())}});
}

void PlayerStatsManager::AddPerfectWin() {
  prefs::IncrementByCount(keys::PerfectWins, 1);
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::KnockoutKing, 1);
  Backend().UpdatePlayerStatistics({{keys::PerfectWins, 1}});
}

void PlayerStatsManager::IncreamentTotalGames() {
  prefs::IncrementByCount(keys::TotalGames, 1);
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::Challenger, 1);
  Backend().UpdatePlayerDataString({{keys::TotalGames, std::to_string(TotalGames())}});
}

void PlayerStatsManager::AddBallAfterPot(int32_t amount) {
  prefs::IncrementByCount(keys::BallsPotted, amount);
  auto& achievements = AchievementManager::Instance();
  if (currentMatch.gameMode == GameModes::PlayOnline) {
    const MatchPlayerRecord& me = currentMatch.Of(currentMatch.localPlayer);
    achievements.ReportAchievementToGroupWithID(AchievementType::StripesKing, me.stripesPotted);
    achievements.ReportAchievementToGroupWithID(AchievementType::SolidsKing, me.solidsPotted);
  }
  achievements.ReportAchievementToGroupWithID(AchievementType::KingOfPots, amount);
  Backend().UpdatePlayerDataString({{keys::BallsPotted, std::to_string(BallsPotted())}});
}

void PlayerStatsManager::IncrementTournamentsWon() {
  prefs::IncrementByCount(keys::TournamentsWon, 1);
  if (!currentMatch.tournamentLB.empty()) {
    const Events* event = EventsManagerFactory::Instance()->GetEventDetailsForId(currentMatch.tournamentId);
    if (event && !event->leaderboardID.empty()) {
      Log().Info("Reporting " + std::to_string(event->trophiesAfterWin) + " " + event->leaderboardID);
      Backend().UpdatePlayerStatistics({{event->leaderboardID, event->trophiesAfterWin}});
    }
  } else {
    Log().Info("Reporting in else");
    Backend().UpdatePlayerStatistics({{keys::TournamentGamesWon, 3}, {keys::MonthlyRewardAndRecognition, 3}});
  }
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::HallOfFame, 1);
}

void PlayerStatsManager::ResetWinStreak() { prefs::SetInt(keys::WinStreak, 0); }

float PlayerStatsManager::GetWinPercentage() const {
  const int32_t total = TotalGames();
  return total == 0 ? 0.0f : float(GamesWon()) / float(total) * 100.0f;
}

void PlayerStatsManager::OverrideData(std::string_view key, std::string_view value) {
  auto& achievements = AchievementManager::Instance();
  if (achievements.OverrideAchievements(key, value)) return;
  if (key == keys::GamesWon || key == keys::TotalGames || key == keys::BallsPotted || key == keys::PerfectWins) {
    if (auto n = prefs::ParseInt(value)) {
      prefs::SetInt(key, *n);
    } else {
      // The game always writes these as decimal text; anything else is not trusted over the
      // local figure.
      Log().Error("Player data " + std::string(key) + " is not a number; the local value stays");
    }
  } else if (key == keys::AchievementClaimed) {
    achievements.OverrideAchievementClaimed(key, value);
  } else if (key == keys::Rewards) {
    try {
      RewardManager::Instance().Build(value);
    } catch (const std::exception& e) {
      Log().Info(std::string("Exception ") + e.what());
    }
  } else if (key == keys::ReadNews) {
    AddReadNewsToList(value);
  } else {
    prefs::SaveString(key, value);
  }
}

void PlayerStatsManager::AddReadNewsToList(std::string_view text) {
  for (auto& id : prefs::SplitNonEmpty(text)) readNewsList.push_back(std::move(id));
}

std::string PlayerStatsManager::GetSplitListOfBallsPocketed(const std::vector<BallId>& balls) {
  std::string out;
  for (size_t i = 0; i < balls.size(); ++i) {
    if (i) out += ',';
    const int n = ToInt(balls[i]);
    out += n == 0 ? "CueBall" : (balls[i] == BallId::None ? "None" : "Ball" + std::to_string(n));
  }
  return out;
}

void PlayerStatsManager::ReportAnalytics(bool isWinner) {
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
