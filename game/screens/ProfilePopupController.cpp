/*
 * Builds the profile popup's view afresh from the account and economy singletons, keeping only the
 * chosen tab between calls. View fills in the identity, level and statistics first, then goes
 * through the achievement groups and joins their definitions with the player's progress. A claim
 * goes straight to AchievementManager, so its outcome appears with the next View.
 */
#include "game/screens/ProfilePopupController.h"

#include <cmath>

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/screens/TextFormat.h"

namespace orv {

// There is no default case, so a compiler can warn about an enumerator without a title; a value
// outside the list gets an empty string.
const char* AchievementGroupTitle(AchievementType type) {
  switch (type) {
    case AchievementType::None: return "Other";
    case AchievementType::KnockoutKing: return "Knockout King";
    case AchievementType::HallOfFame: return "Hall of Fame";
    case AchievementType::StripesKing: return "Stripes King";
    case AchievementType::SolidsKing: return "Solids King";
    case AchievementType::KingOfPots: return "King of Pots";
    case AchievementType::SpinMaster: return "Spin Master";
    case AchievementType::ConnectSocialnet: return "Connect Socialnet";
    case AchievementType::EventMaster: return "Event Master";
    case AchievementType::Challenger: return "Challenger";
    case AchievementType::FirstTaste: return "First Taste";
    case AchievementType::FindAndDestroy: return "Find and Destroy";
  }
  return "";
}

bool ProfilePopupController::OnBtnClaim(int32_t id) { return AchievementManager::Instance().ClaimAchievementReward(id); }

ProfileView ProfilePopupController::View() const {
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  ProfileView v;
  v.tab = tab_;
  v.name = PersistentManager::GetString(PersistentConstants::Username, "Player1");
  v.country = SocialParameters::Location == "unknown" ? "Unknown" : SocialParameters::Location;
  v.level = stats.CurrentLevel();
  v.levelText = "LV " + std::to_string(v.level);
  v.league = ToUpperAscii(stats.CurrentRank());
  v.xp = stats.CurrentXP();
  v.xpNeeded = stats.GetXPRequiredForNextLevelString();
  v.xpFill = stats.GetXPFillValue();
  // Rounds down, so 99.6 shows as 99% and not as a full 100%.
  const int winPercent = static_cast<int>(std::floor(stats.GetWinPercentage()));
  // Empty when there is no such cue; the row then shows a dash.
  const std::string favourite = CueStatsManager::Instance().GetCueStickWithMostShots();
  v.stats = {
      {"Matches played", FormatThousands(stats.TotalGames())},
      {"Matches won", FormatThousands(stats.GamesWon())},
      {"Win rate", std::to_string(winPercent) + "%"},
      {"Win streak", FormatThousands(stats.WinStreak())},
      {"Perfect wins", FormatThousands(stats.PerfectWins())},
      {"Balls potted", FormatThousands(stats.BallsPotted())},
      {"Tournaments won", FormatThousands(stats.TournamentsWon())},
      {"Coins", FormatThousands(InventoryManagementSystem::Instance().Chips())},
      {"Cue in use", ToUpperAscii(CueStatsManager::Instance().CurrentCueName())},
      {"Most played cue", favourite.empty() ? "-" : ToUpperAscii(favourite)},
  };

  const AchievementManager& am = AchievementManager::Instance();
  // Group numbers are cast straight to the enum, so its values must run from 0 without gaps, and
  // their order is the order of the groups on the page.
  for (int32_t g = 0; g < ACHIEVEMENT_TYPE_COUNT; ++g) {
    const auto type = static_cast<AchievementType>(g);
    const std::vector<Achievement> defs = am.GetAchievementWithGroupID(type);
    // Skipping groups without definitions is what lets the empty list below stand for no
    // achievements at all.
    if (defs.empty()) continue;
    AchievementGroupView group{type, AchievementGroupTitle(type), am.GetAchievementCountFor(type), {}};
    for (const Achievement& a : defs) {
      const auto row = am.RowFor(a.id);
      // A definition without a progress row is left out, yet its group is still added with its
      // title and counter.
      if (!row) continue;
      AchievementRowView r;
      r.id = a.id;
      r.name = a.achievementName;
      r.description = a.achievementDescription;
      r.coinsText = "+" + FormatThousands(a.achievementReward);
      // With 500 coins and 0 XP the row reads "+500" and xpText stays empty.
      if (a.achievementXP != 0) r.xpText = "+" + FormatThousands(a.achievementXP) + " XP";
      r.colour = a.progressColor;
      r.row = *row;
      // Counts across all groups, not per group.
      if (row->state == AchievementRow::State::Claimable) ++v.claimable;
      group.rows.push_back(std::move(r));
    }
    v.groups.push_back(std::move(group));
  }
  if (v.groups.empty()) v.noAchievementsText = NO_ACHIEVEMENTS;
  return v;
}

}  // namespace orv
