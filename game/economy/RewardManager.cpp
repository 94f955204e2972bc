/*
 * Holds the rewards granted by the server and pays each claim after the backend has stored it.
 * Build fills the list from player data, and ToJson writes the same field names that Parse reads,
 * so a saved list can be loaded again. ClaimReward marks the entry, sends the whole list and
 * leaves the payment to the success callback, which goes through the wallet and the player's
 * stats.
 */
#include "game/economy/RewardManager.h"

#include <algorithm>

#include "game/account/PersistentConstants.h"
#include "game/core/JsonFields.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/platform/Backend.h"

namespace orv {

using K = PersistentConstants;

RewardManager& RewardManager::Instance() {
  static RewardManager instance;
  return instance;
}

Rewards RewardManager::Parse(std::string_view json, const std::string& source) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields root(doc, source);
  orv::Rewards out;
  // An object without the key is an empty list, not an error.
  if (!root.Has("rewards")) return out;
  const auto& arr = root.Array("rewards");
  for (size_t i = 0; i < arr.size(); ++i) {
    const JsonFields f = root.Element("rewards", i);
    Reward r;
    r.id = f.String("id");
    r.name = f.StringOr("name", "");
    r.description = f.StringOr("description", "");
    r.coins = f.IntOr("coins", 0);
    r.xp = f.IntOr("xp", 0);
    r.claimed = f.BoolOr("claimed", false);
    // Negative grants would take coins away through a claim.
    if (r.coins < 0) f.Fail("coins", "must not be negative");
    if (r.xp < 0) f.Fail("xp", "must not be negative");
    out.rewards.push_back(std::move(r));
  }
  return out;
}

std::string RewardManager::ToJson(const orv::Rewards& l) {
  nlohmann::json arr = nlohmann::json::array();
  for (const auto& r : l.rewards)
    arr.push_back({{"id", r.id}, {"name", r.name}, {"description", r.description},
                   {"coins", r.coins}, {"xp", r.xp}, {"claimed", r.claimed}});
  return nlohmann::json{{"rewards", arr}}.dump();
}

// The list is replaced only after Parse has returned, so a throw cannot leave it half filled.
void RewardManager::Build(std::string_view json) { rewards = Parse(json); }

bool RewardManager::ClaimReward(std::string_view id, std::function<void(const Reward&)> done,
                                std::function<void()> failed) {
  auto it = std::find_if(rewards.rewards.begin(), rewards.rewards.end(), [&](const Reward& r) { return r.id == id; });
  // A reward already claimed must not pay again when its row is pressed twice.
  if (it == rewards.rewards.end() || it->claimed) return false;
  // The mark is set before the list is written out, so the backend receives it, and a second claim
  // during the wait is turned away.
  it->claimed = true;
  // The callback keeps its own copy because Build may replace the list before the reply arrives,
  // which would leave the iterator dangling.
  const Reward reward = *it;
  Backend().UpdateRewardDataString(
      {{K::Rewards, ToJson(rewards)}},
      [reward, done = std::move(done)] {
        InventoryManagementSystem::Instance().AddChips(reward.coins);
        PlayerStatsManager& stats = PlayerStatsManager::Instance();
        stats.AddXP(reward.xp);
        Backend().AddUserVirtualCurrency(reward.coins);
        // The stats are sent after AddXP so that they include this reward.
        stats.SendXPAndLevel();
        if (done) done(reward);
      },
      [failed = std::move(failed)] {
        if (failed) failed();
      });
  // True means that the claim was started; the outcome comes through the callbacks.
  return true;
}

}  // namespace orv
