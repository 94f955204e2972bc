#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/AchievementManager.h"

namespace orv {

// One line of the profile's statistics: a label and its value as text.
struct ProfileStat {
  std::string label;
  std::string value;
};

// One achievement as its row shows it.
struct AchievementRowView {
  int32_t id = 0;
  std::string name, description;
  std::string coinsText;  // "+500"
  std::string xpText;     // "+50 XP"; empty for a coins-only row
  std::string colour;     // the definition's progress colour text
  AchievementRow row;
};

// One group of achievements with its counter and its tiers in file order.
struct AchievementGroupView {
  AchievementType type = AchievementType::None;
  std::string title;
  int32_t counter = 0;
  std::vector<AchievementRowView> rows;
};

struct ProfileView {
  enum class Tab { Statistics = 0, Achievements = 1 };
  Tab tab = Tab::Statistics;
  std::string name;
  std::string country;  // the two-letter code, or "Unknown"
  int32_t level = 1;
  std::string levelText;   // "LV 7"
  std::string league;      // upper case
  int32_t xp = 0, xpNeeded = 0;
  float xpFill = 0.0f;
  std::vector<ProfileStat> stats;
  std::vector<AchievementGroupView> groups;  // the groups that have definitions
  int32_t claimable = 0;                     // rows waiting for their claim
  std::string noAchievementsText;            // when no definitions are loaded (the offline start)
};

// The profile popup: the player's statistics, level, league and experience, and the achievements
// with their claims. Opened by the avatar of the profile bar.
class ProfilePopupController {
 public:
  static constexpr const char* NO_ACHIEVEMENTS = "Achievements load when you play online";

  void Open(ProfileView::Tab tab = ProfileView::Tab::Statistics) { tab_ = tab; }
  void OnBtnTab(ProfileView::Tab tab) { tab_ = tab; }
  // The row's claim: coins and experience for an unlocked, unclaimed achievement; false otherwise.
  bool OnBtnClaim(int32_t id);

  // Read fresh on every call: the row refreshes whenever it is drawn.
  ProfileView View() const;

 private:
  ProfileView::Tab tab_ = ProfileView::Tab::Statistics;
};

// The title the achievements list gives a group ("King of Pots").
const char* AchievementGroupTitle(AchievementType type);

}  // namespace orv
