#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orv {

// One reward row of the reward popup.
struct RewardRowView {
  enum class State { Unclaimed, Claiming, Claimed };
  std::string id, name, description;
  std::string coinsText;  // "+1,000"
  std::string xpText;     // "+50 XP"; empty when the reward gives no XP
  State state = State::Unclaimed;
  std::string buttonText;  // "CLAIM", "Claiming" or "CLAIMED"
  bool buttonEnabled = false;
  float opacity = 1.0f;    // the numbers fade to 20 % once claimed
};

struct RewardsView {
  std::vector<RewardRowView> rows;
  std::string emptyText;  // when the list is empty
};

// The reward popup: the server-granted rewards of the player data "rewards", listed in order and
// claimed through the backend (RewardManager). A claim the backend refuses leaves its row
// disabled on "Claiming" until the next login brings the list again.
class RewardsController {
 public:
  static constexpr const char* NO_REWARDS = "No rewards yet. Rewards from the Orvanel team show up here.";
  static constexpr const char* NO_REWARDS_OFFLINE = "Rewards load when you play online";

  explicit RewardsController(std::function<void(const std::string& text, float seconds)> toast = {});

  // The row's claim; false when the reward is unknown or no longer claimable.
  bool OnBtnClaim(const std::string& id);

  RewardsView View() const;

 private:
  struct Claims {
    std::set<std::string> confirmed;  // claimed through this popup and taken by the backend
  };
  std::function<void(const std::string&, float)> toast_;
  // Shared with the claims in flight, which may finish after the popup is gone.
  std::shared_ptr<Claims> claims_ = std::make_shared<Claims>();
  std::set<std::string> asked_;          // claimed here, answer pending or refused
};

}  // namespace orv
