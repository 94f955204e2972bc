/*
 * Loads achievement definitions from JSON, keeps a persistent counter for each group and turns
 * both into unlock events, claims and list rows. A play report is checked for unlocks while the
 * counter still holds its old value; the new value then goes to the settings store and the
 * backend. An unlock only raises an event: whether a reward can be claimed is worked out afresh
 * from counter and maximum. Init has to run before definitions can be found, while the constructor
 * reads the claimed ids, so the settings store must be readable when Instance is first called.
 */
#include "game/economy/AchievementManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/core/JsonFields.h"
#include "game/core/Rounding.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/platform/Backend.h"
#include "game/platform/Log.h"

namespace orv {
namespace {
using K = PersistentConstants;

// A name's position is its AchievementType number, so the order must follow the enum. The names
// also form the settings keys of the counters; renaming one would leave its stored counter behind.
constexpr std::array<std::string_view, ACHIEVEMENT_TYPE_COUNT> TYPE_NAMES{
    "None",      "KnockoutKing",     "HallOfFame",  "StripesKing", "SolidsKing", "KingOfPots",
    "SpinMaster", "ConnectSocialnet", "EventMaster", "Challenger",  "FirstTaste", "FindAndDestroy"};

// The maximum as the row writes it: whole numbers without decimals, others in their shortest form.
std::string MaximumText(float maximum) {
  // The bound keeps the integer cast in range and sends infinity to the other branch. A maximum of
  // 50.0 becomes "50", while 2.5 goes to ShortestFloat.
  if (std::floor(maximum) == maximum && std::fabs(maximum) < 2e9f) return std::to_string(int64_t(maximum));
  return ShortestFloat(maximum);
}
}  // namespace

std::string_view ToString(AchievementType type) {
  const auto i = static_cast<size_t>(type);
  // A negative number turns into a very large size_t, so this one comparison covers both ends of
  // the range.
  return i < TYPE_NAMES.size() ? TYPE_NAMES[i] : "None";
}

bool Parse(std::string_view text, AchievementType& out) {
  for (size_t i = 0; i < TYPE_NAMES.size(); ++i) {
    // The match is exact, including case, and out stays untouched when no name fits.
    if (TYPE_NAMES[i] == text) {
      out = static_cast<AchievementType>(i);
      return true;
    }
  }
  return false;
}

std::string AchievementCountKey(AchievementType type) {
  return std::string(K::AchievementCount) + std::string(ToString(type));
}

AchievementManager& AchievementManager::Instance() {
  static AchievementManager instance;
  return instance;
}

AchievementManager::AchievementManager() { FillClaimedAchievements(); }

AchievementRoot AchievementManager::Parse(std::string_view json, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields root(doc, source);
  AchievementRoot out;
  const auto& list = root.Array("Achievements");
  if (list.empty()) root.Fail("Achievements", "must hold at least one achievement");
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonFields f = root.Element("Achievements", i);
    Achievement a;
    a.id = f.Int("id");
    a.groupID = f.Int("groupID");
    // Group 0 (None) is refused and 1 to 11 pass, so later casts of groupID to AchievementType
    // stay within the named values.
    if (a.groupID < 1 || a.groupID >= ACHIEVEMENT_TYPE_COUNT) f.Fail("groupID", "is not an achievement group");
    a.achievementName = f.String("achievementName");
    a.achievementDescription = f.StringOr("achievementDescription", "");
    a.achievementXP = f.IntOr("achievementXP", 0);
    a.achievementReward = f.Int("achievementReward");
    a.achievementProgression = f.DoubleOr("achievementProgression", 0.0);
    a.achievementMaximumProgression = f.Float("achievementMaximumProgression");
    // A maximum of zero would unlock without play and divide the progress bar by zero.
    if (!(a.achievementMaximumProgression > 0.0f)) f.Fail("achievementMaximumProgression", "must be above 0");
    if (a.achievementXP < 0) f.Fail("achievementXP", "must not be negative");
    if (a.achievementReward < 0) f.Fail("achievementReward", "must not be negative");
    a.progressColor = f.StringOr("progressColor", "#FFFFFF");
    // Each id is compared with the definitions accepted so far. Ids must be unique because lookup
    // stops at the first match and claims are recorded by id alone.
    for (const auto& other : out.Achievements)
      if (other.id == a.id) f.Fail("id", "repeats achievement id " + std::to_string(a.id));
    out.Achievements.push_back(std::move(a));
  }
  return out;
}

void AchievementManager::Init(std::string_view json, const std::string& source) {
  // Parse builds a separate root and throws before this assignment takes place, which is how a bad
  // text leaves the old definitions in force.
  achievementRoot = Parse(json, source);
  localAllAchievements = achievementRoot.Achievements;
}

void AchievementManager::Clear() {
  achievementRoot = {};
  localAllAchievements.clear();
}

const Achievement* AchievementManager::GetAchivementWithID(int32_t id) const {
  for (const auto& a : localAllAchievements) {
    // The pointer leads into localAllAchievements, so it must not be kept across Init or Clear.
    if (a.id == id) return &a;
  }
  return nullptr;
}

std::vector<Achievement> AchievementManager::GetAchievementWithGroupID(AchievementType type) const {
  std::vector<Achievement> out;
  for (const auto& a : localAllAchievements) {
    if (a.groupID == static_cast<int32_t>(type)) out.push_back(a);
  }
  return out;
}

int32_t AchievementManager::GetAchievementCountFor(AchievementType type) const {
  return PersistentManager::GetInt(AchievementCountKey(type), 0);
}

void AchievementManager::CheckForUnlock(AchievementType type, int32_t count) {
  // Held as a double so that adding count below cannot overflow an int32_t.
  const double before = GetAchievementCountFor(type);
  for (const auto& a : localAllAchievements) {
    if (a.groupID != static_cast<int32_t>(type)) continue;
    const double maximum = a.achievementMaximumProgression;
    // Only a tier crossed by this report unlocks. With tiers at 5 and 10, a counter of 4 and a
    // count of 6 unlock both; at a counter of 10 neither unlocks again, since 10 < 10 is false.
    if (before < maximum && before + count >= maximum) UnlockAchievement(a.id);
  }
}

void AchievementManager::WriteCounter(AchievementType type, int32_t value) {
  const std::string key = AchievementCountKey(type);
  Backend().UpdatePlayerDataString({{key, std::to_string(value)}});
}

void AchievementManager::ReportAchievementToGroupWithID(AchievementType type, int32_t count) {
  // Must come before the increment: CheckForUnlock reads the stored counter as the value before
  // the report, and would count the report twice otherwise.
  CheckForUnlock(type, count);
  PersistentManager::IncrementByCount(AchievementCountKey(type), count);
  WriteCounter(type, GetAchievementCountFor(type));
}

void AchievementManager::ReportAchievementToGroupWithID(AchievementType type) {
  // With the counter at 0 a tier of maximum 1 unlocks; once 1 is stored, 1 < 1 fails and repeated
  // reports raise nothing. Storing the 1 first would suppress the first unlock too.
  CheckForUnlock(type, 1);
  PersistentManager::SetInt(AchievementCountKey(type), 1);
  WriteCounter(type, 1);
}

void AchievementManager::UnlockAchievement(int32_t id) {
  Log().Info("Unlock achievement");
  OnAchievementUnlocked.Raise(id);
}

void AchievementManager::ClaimAchievement(int32_t id) {
  // The id is appended without a duplicate test, so callers check HasClaimed first, as
  // ClaimAchievementReward does. The whole list is then rewritten, not just the new id.
  claimedAchievementsList.push_back(id);
  const std::string text = JoinList(claimedAchievementsList);
  PersistentManager::SaveString(K::AchievementClaimed, text);
  PersistentManager::Save();
  Backend().UpdatePlayerDataString({{K::AchievementClaimed, text}});
}

bool AchievementManager::HasClaimed(int32_t id) const {
  return std::find(claimedAchievementsList.begin(), claimedAchievementsList.end(), id) != claimedAchievementsList.end();
}

bool AchievementManager::ClaimAchievementReward(int32_t id) {
  const Achievement* a = GetAchivementWithID(id);
  // The button is only offered for an unlocked, unclaimed row; a second press must not pay twice.
  if (!a || HasClaimed(id)) return false;
  const auto type = static_cast<AchievementType>(a->groupID);
  // Compares the counter itself, so a claim does not depend on an unlock event having been raised
  // in this session.
  if (double(GetAchievementCountFor(type)) < double(a->achievementMaximumProgression)) return false;
  // A copy, so the amounts paid below do not depend on a pointer into the definitions list.
  const Achievement claimed = *a;
  // The claim is recorded before anything is paid, so a repeated call stops at HasClaimed.
  ClaimAchievement(id);
  InventoryManagementSystem::Instance().AddChips(claimed.achievementReward);
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  stats.AddXP(claimed.achievementXP);
  Backend().AddUserVirtualCurrency(claimed.achievementReward);
  stats.SendXPAndLevel();
  return true;
}

void AchievementManager::FillClaimedAchievements() {
  // Runs from the constructor and again after a login override; without the clear, ids would pile
  // up.
  claimedAchievementsList.clear();
  for (const std::string& item : SplitNonEmpty(PersistentManager::GetString(K::AchievementClaimed, ""))) {
    if (auto id = ParseInt(item)) {
      claimedAchievementsList.push_back(*id);
    } else {
      Log().Error("Claimed achievement id is not a number: " + item);
    }
  }
}

bool AchievementManager::OverrideAchievements(std::string_view key, std::string_view value) {
  if (key.find(K::AchievementCount) == std::string_view::npos) return false;
  // The stored counter is replaced without CheckForUnlock, so values taken over at login raise no
  // unlock events.
  if (auto count = ParseInt(value)) PersistentManager::SetInt(key, *count);
  return true;
}

void AchievementManager::OverrideAchievementClaimed(std::string_view key, std::string_view value) {
  // The text has to be stored first, because FillClaimedAchievements reads it back from the
  // settings store.
  PersistentManager::SaveString(key, value);
  FillClaimedAchievements();
}

std::optional<AchievementRow> AchievementManager::RowFor(int32_t id) const {
  const Achievement* a = GetAchivementWithID(id);
  if (!a) return std::nullopt;
  AchievementRow row;
  const int32_t counter = GetAchievementCountFor(static_cast<AchievementType>(a->groupID));
  const float maximum = a->achievementMaximumProgression;
  row.showXP = a->achievementXP != 0;
  // Parse guarantees a maximum above 0, so the division is defined. The clamp keeps a counter past
  // the maximum at a full bar.
  row.fill = std::clamp(float(counter) / maximum, 0.0f, 1.0f);
  const double fraction = std::clamp(double(counter) / double(maximum), 0.0, 1.0);
  // The small addition makes up for rounding in the product: 29 of 100 gives 28.999999999999996,
  // which would otherwise show as 28%. A true fraction is still cut, so 2 of 3 shows 66%.
  row.percentText = std::to_string(static_cast<int>(std::floor(fraction * 100.0 + 1e-9))) + "%";
  // Tested before the counter, because a claimed achievement normally has a full counter too and
  // would otherwise be offered again.
  if (HasClaimed(id)) {
    row.state = AchievementRow::State::Claimed;
    row.showIcon = true;
    row.showProgress = false;
    row.buttonEnabled = false;
    row.buttonText = "CLAIMED";
    row.buttonOpacity = 0.3f;
  } else if (float(counter) >= maximum) {
    row.state = AchievementRow::State::Claimable;
    row.showIcon = true;
    row.showProgress = false;
    row.buttonEnabled = true;
    row.buttonText = "CLAIM REWARD";
    row.buttonOpacity = 1.0f;
  } else {
    row.state = AchievementRow::State::InProgress;
    row.showIcon = false;
    row.showProgress = true;
    row.buttonEnabled = false;
    row.buttonText = std::to_string(counter) + "/" + MaximumText(maximum);
    row.buttonOpacity = 0.3f;
  }
  return row;
}

}  // namespace orv
