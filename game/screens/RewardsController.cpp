/*
 * Turns RewardManager's list into display rows and passes claims on to it. A row's state combines
 * the reward's claimed flag with two sets kept here: the ids asked for and the ids confirmed by
 * the success callback.
 */
#include "game/screens/RewardsController.h"

#include "game/account/LoginManager.h"
#include "game/economy/RewardManager.h"
#include "game/screens/TextFormat.h"

namespace orv {

RewardsController::RewardsController(std::function<void(const std::string&, float)> toast) : toast_(std::move(toast)) {}

bool RewardsController::OnBtnClaim(const std::string& id) {
  // The answer may come after the popup is gone: the weak pointer then skips the record, while the
  // copied toast still reports the result.
  std::weak_ptr<Claims> claims = claims_;
  auto toast = toast_;
  const bool asked = RewardManager::Instance().ClaimReward(
      id,
      [claims, toast](const Reward& r) {
        if (auto c = claims.lock()) c->confirmed.insert(r.id);
        if (toast) toast("+" + FormatThousands(r.coins) + " coins" + (r.xp > 0 ? " +" + FormatThousands(r.xp) + " XP" : ""), 2.0f);
      },
      [toast] {
        if (toast) toast("Claim failed, please try again later", 2.0f);
      });
  if (asked) asked_.insert(id);
  return asked;
}

RewardsView RewardsController::View() const {
  RewardsView v;
  for (const Reward& r : RewardManager::Instance().Rewards()) {
    RewardRowView row;
    row.id = r.id;
    row.name = r.name;
    row.description = r.description;
    row.coinsText = "+" + FormatThousands(r.coins);
    if (r.xp > 0) row.xpText = "+" + std::to_string(r.xp) + " XP";
    if (!r.claimed) {
      row.state = RewardRowView::State::Unclaimed;
      row.buttonText = "CLAIM";
      row.buttonEnabled = true;
    } else if (asked_.count(r.id) && !claims_->confirmed.count(r.id)) {
      // Claimed here but not confirmed. Rewards claimed earlier are not in asked_ and so fall
      // through to CLAIMED.
      row.state = RewardRowView::State::Claiming;
      row.buttonText = "Claiming";
    } else {
      row.state = RewardRowView::State::Claimed;
      row.buttonText = "CLAIMED";
      row.opacity = 0.2f;
    }
    v.rows.push_back(std::move(row));
  }
  // Without a login service the list cannot be called empty, so the offline text is used.
  if (v.rows.empty()) v.emptyText = LoginManager::Instance().Service() ? NO_REWARDS : NO_REWARDS_OFFLINE;
  return v;
}

}  // namespace orv
