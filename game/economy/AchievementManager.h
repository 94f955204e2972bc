#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/CallbackList.h"

namespace orv {

// Achievement groups; each has one counter fed by play.
enum class AchievementType : int32_t {
  None = 0,
  KnockoutKing = 1,
  HallOfFame = 2,
  StripesKing = 3,
  SolidsKing = 4,
  KingOfPots = 5,
  SpinMaster = 6,
  ConnectSocialnet = 7,
  EventMaster = 8,
  Challenger = 9,
  FirstTaste = 10,
  FindAndDestroy = 11,
};
inline constexpr int32_t ACHIEVEMENT_TYPE_COUNT = 12;
std::string_view ToString(AchievementType type);
// Parses a group name; false for an unknown one.
bool Parse(std::string_view text, AchievementType& out);

struct Achievement {
  int32_t id = 0;
  int32_t groupID = 0;  // an AchievementType number
  std::string achievementName;
  std::string achievementDescription;
  int32_t achievementXP = 0;      // XP granted on claim
  int32_t achievementReward = 0;  // coins granted on claim
  double achievementProgression = 0.0;
  float achievementMaximumProgression = 1.0f;  // counter value that unlocks it
  std::string progressColor;
};

struct AchievementRoot {
  std::vector<Achievement> Achievements;
};

// What one row of the achievements list shows.
struct AchievementRow {
  enum class State { InProgress, Claimable, Claimed };
  State state = State::InProgress;
  bool showXP = false;
  bool showIcon = false;
  bool showProgress = true;
  bool buttonEnabled = false;
  std::string buttonText;  // "CLAIMED", "CLAIM REWARD" or "counter/maximum"
  float buttonOpacity = 0.3f;
  float fill = 0.0f;        // counter / maximum, 0..1
  std::string percentText;  // the fill as a truncated percentage and "%"
};

// Achievement definitions, group counters and the claimed set.
class AchievementManager {
 public:
  static AchievementManager& Instance();

  // Parses the definitions JSON; throws DataError and keeps the old definitions on a bad text.
  void Init(std::string_view json, const std::string& source = "AchievementsData.json");
  // Drops every definition, as before the start-up loads them (the offline start loads none).
  void Clear();
  // Parses definitions without keeping them; throws DataError.
  static AchievementRoot Parse(std::string_view json, const std::string& source);

  // The first definition with id, or nullptr.
  const Achievement* GetAchivementWithID(int32_t id) const;
  // Definitions of a group, in file order.
  std::vector<Achievement> GetAchievementWithGroupID(AchievementType type) const;
  // Every definition, in file order.
  const std::vector<Achievement>& GetAllAchivements() const { return localAllAchievements; }
  // The group's counter.
  int32_t GetAchievementCountFor(AchievementType type) const;
  // Adds count to the group's counter, unlocking the tiers it reaches.
  void ReportAchievementToGroupWithID(AchievementType type, int32_t count);
  // Sets the group's counter to 1, unlocking a tier of maximum 1 the first time.
  void ReportAchievementToGroupWithID(AchievementType type);
  // Unlocks the group's tiers that a report of count on the current counter reaches.
  void CheckForUnlock(AchievementType type, int32_t count);
  // Logs the unlock and raises OnAchievementUnlocked.
  void UnlockAchievement(int32_t id);
  // Adds id to the claimed set and writes it locally and to the backend.
  void ClaimAchievement(int32_t id);
  // Whether id is in the claimed set.
  bool HasClaimed(int32_t id) const;
  // Claims an unlocked, unclaimed achievement and grants its coins and XP; false otherwise.
  bool ClaimAchievementReward(int32_t id);
  // Re-reads the claimed set from the settings store.
  void FillClaimedAchievements();
  // A backend counter pair at login: true when key is a counter key (consumed even when the
  // value is not an integer, which is then ignored).
  bool OverrideAchievements(std::string_view key, std::string_view value);
  // The backend's claimed set at login: stored, then re-read.
  void OverrideAchievementClaimed(std::string_view key, std::string_view value);
  // What the row of achievement id shows; nothing for an unknown id.
  std::optional<AchievementRow> RowFor(int32_t id) const;

  // Claimed ids, in claim order.
  const std::vector<int32_t>& ClaimedAchievements() const { return claimedAchievementsList; }

  CallbackList<int32_t> OnAchievementUnlocked;
  CallbackList<int32_t> OnAchievementProgressReported;

 private:
  AchievementManager();
  void WriteCounter(AchievementType type, int32_t value);

  AchievementRoot achievementRoot;
  std::vector<Achievement> localAllAchievements;
  std::vector<int32_t> claimedAchievementsList;
};

// Settings key of a group's counter.
std::string AchievementCountKey(AchievementType type);

}  // namespace orv
