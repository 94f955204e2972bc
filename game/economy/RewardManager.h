#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One server-granted reward.
struct Reward {
  std::string id;
  std::string name;
  std::string description;
  int32_t coins = 0;
  int32_t xp = 0;
  bool claimed = false;
};

struct Rewards {
  std::vector<Reward> rewards;
};

// The reward list from the player data "rewards" and its claims.
class RewardManager {
 public:
  static RewardManager& Instance();

  // Replaces the list with the parsed JSON; throws DataError (the list stays) on a bad text.
  void Build(std::string_view json);
  static orv::Rewards Parse(std::string_view json, const std::string& source = "rewards");
  // The list as JSON text, as written to the player data.
  static std::string ToJson(const orv::Rewards& list);
  // The rewards in list order.
  const std::vector<Reward>& Rewards() const { return rewards.rewards; }

  // Claims the reward with id: marks it, writes the list to the backend, and once the backend has
  // taken it grants the coins and XP, then done(reward); failed() when the backend refuses (the
  // reward stays marked until the next login brings the list again). Unknown or already claimed
  // ids do nothing and return false.
  bool ClaimReward(std::string_view id, std::function<void(const Reward&)> done, std::function<void()> failed);

 private:
  orv::Rewards rewards;
};

}  // namespace orv
