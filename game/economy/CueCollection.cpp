/*
 * Keeps the owned cues as lists in the settings store and computes cue strength and the figures of
 * the statistic bars. Deserialize joins the lists into entries, with prices and shots matched by
 * position and the active and auto-recharge ids matched by value. ToPlayerData splits the entries
 * again, and Serialize saves that result. Changes to entries reach the store only through
 * Serialize.
 */
#include "game/economy/CueCollection.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentList.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Log.h"

namespace orv {
namespace {
using K = PersistentConstants;

// The integers of a list text; nothing when any item is not a number.
std::optional<std::vector<int32_t>> ReadInts(const char* key, const char* fallback) {
  std::vector<int32_t> out;
  for (const auto& item : SplitNonEmpty(PersistentManager::GetString(key, fallback))) {
    auto v = ParseInt(item);
    if (!v) {
      Log().Error(std::string("Cue list ") + key + " holds a value that is not a number: " + item);
      // One bad item voids the whole list, because dropping it would shift the later values onto
      // the wrong cues.
      return std::nullopt;
    }
    out.push_back(*v);
  }
  return out;
}

// Used for lists of ids, where one item can be left out without changing what the others mean.
std::vector<int32_t> ReadIntsSkippingBad(const char* key, const char* fallback) {
  std::vector<int32_t> out;
  for (const auto& item : SplitNonEmpty(PersistentManager::GetString(key, fallback))) {
    if (auto v = ParseInt(item)) {
      out.push_back(*v);
    } else {
      Log().Error(std::string("Cue list ") + key + " holds a value that is not a number: " + item);
    }
  }
  return out;
}

}  // namespace

UserCollections UserCollections::Deserialize() {
  const std::vector<int32_t> ids = ReadIntsSkippingBad(K::CurrentCueIDs, "1");
  const auto prices = ReadInts(K::Price, "0");
  const auto shots = ReadInts(K::ShotsPlayed, "0");
  const std::vector<int32_t> recharge = ReadIntsSkippingBad(K::AutoRecharge, "0");
  const auto active = ParseInt(PersistentManager::GetString(K::ActiveCueID, "1"));
  UserCollections c;
  for (size_t i = 0; i < ids.size(); ++i) {
    UserCollection e;
    e.CueID = ids[i];
    // The size is compared with the ids that could be read. Ids "1,x,3" with three prices leave
    // two ids, so both cues get price 0 instead of a neighbour's price.
    e.Price = (prices && prices->size() == ids.size()) ? (*prices)[i] : 0;
    // When the stored active id is not a number, no entry becomes active.
    e.Active = active && *active == e.CueID;
    e.ShotsPlayed = (shots && shots->size() == ids.size()) ? (*shots)[i] : 0;
    e.AutoRecharge = std::find(recharge.begin(), recharge.end(), e.CueID) != recharge.end();
    c.entries.push_back(e);
  }
  return c;
}

PlayerDataMap UserCollections::ToPlayerData() const {
  std::vector<int32_t> ids, prices, shots, recharge;
  for (const auto& e : entries) {
    ids.push_back(e.CueID);
    prices.push_back(e.Price);
    shots.push_back(e.ShotsPlayed);
    // Holds just the ids with recharge on, so this list may be shorter than the others and cannot
    // be read by position.
    if (e.AutoRecharge) recharge.push_back(e.CueID);
  }
  return {{K::CurrentCueIDs, JoinList(ids)},
          {K::Price, JoinList(prices)},
          {K::ActiveCueID, std::to_string(ActiveId())},
          {K::ShotsPlayed, JoinList(shots)},
          {K::AutoRecharge, JoinList(recharge)}};
}

void UserCollections::Serialize() const {
  for (const auto& [key, text] : ToPlayerData()) PersistentManager::SaveString(key, text);
  // Flushed once, after all five texts are set.
  PersistentManager::Save();
}

bool UserCollections::IsPurchased(int32_t id) const {
  return std::any_of(entries.begin(), entries.end(), [id](const UserCollection& e) { return e.CueID == id; });
}

bool UserCollections::Add(int32_t id, int32_t price) {
  if (IsPurchased(id)) return false;
  // The new cue starts inactive with 0 shots; SetActive is a separate step.
  entries.push_back({id, price, false, 0, true});
  return true;
}

void UserCollections::SetActive(int32_t id) {
  for (auto& e : entries) e.Active = e.CueID == id;
}

int32_t UserCollections::ActiveId() const {
  int32_t id = 0;
  for (const auto& e : entries)
    if (e.Active) id = e.CueID;
  return id;
}

int32_t UserCollections::GetShotsPlayed(int32_t id) const {
  for (const auto& e : entries)
    if (e.CueID == id) return e.ShotsPlayed;
  return 0;
}

bool UserCollections::SetShotsPlayed(int32_t id, int32_t shots) {
  for (auto& e : entries) {
    if (e.CueID == id) {
      e.ShotsPlayed = shots;
      return true;
    }
  }
  return false;
}

float CueFormula(int32_t shotsPlayed) {
  const float threshold = static_cast<float>(PersistentConstants::ShotsThreshold);
  // The result is not clamped: with the threshold of 50, 20 shots give 0.6 and 60 shots give -0.2.
  return (threshold - static_cast<float>(shotsPlayed)) / threshold;
}

CueStatFigure CueStatFigureFor(int32_t level, float formula) {
  CueStatFigure f;
  // Level 11 at full strength fills the bar. Level 5 at 0.6 gives 3 / 11, about 0.27, shown as
  // "27%".
  const double fill = double(level) * double(formula) / 11.0;
  f.fill = static_cast<float>(fill);
  // The formula is a float ((50 - 6) / 50 arrives as 0.87999999), so a figure within float error
  // of a whole number is that number: 1 x 0.88 / 11 reads as 8, not 7. Otherwise the figure is
  // truncated towards zero, which matters past the threshold, where it is negative.
  const double percent = fill * 100.0;
  const double nearest = std::round(percent);
  // The tolerance is in percentage points, so 27.27 is well outside it and gets truncated.
  const double whole = std::fabs(percent - nearest) < 1e-4 ? nearest : std::trunc(percent);
  f.percentText = std::to_string(static_cast<int64_t>(whole)) + "%";
  return f;
}

}  // namespace orv
