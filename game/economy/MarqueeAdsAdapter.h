#pragma once
#include <functional>
#include <optional>
#include <string>

#include "game/platform/Ads.h"

namespace orv {

// The advertising adapter over the game's own advertising service: it fetches a clip, plays it
// on the loop's clock (the window draws Clip() and Progress()), and claims the reward only once
// the clip ran to its end. Skipping ends it unpaid; a clip that cannot be fetched or claimed fails.
class MarqueeAdsAdapter final : public IAdsAdapter {
 public:
  static constexpr const char* NAME = "MarqueeAds";
  // The service's game ids per platform: configuration.
  static constexpr const char* ANDROID_GAME_ID = "4718203";
  static constexpr const char* IOS_GAME_ID = "4718202";

  enum class State { Idle, Requesting, Playing, Claiming };

  explicit MarqueeAdsAdapter(IAdsService* service) : service_(service) {}

  void Initialize(bool testMode) override { testMode_ = testMode; }
  bool IsReady(const std::string& placementId) const override;
  void ShowRewardedAd(const std::string& placementId) override;
  void SetCoins(int32_t coins) override { coinsWon = coins; }

  // Moves the clip on; call each frame with the loop's clock.
  void Update(double now);
  // The player closes the clip before its end: nothing is paid.
  void Skip();

  State GetState() const { return state_; }
  // The clip being played (Playing and Claiming), else nothing.
  const AdClip* Clip() const { return state_ == State::Playing || state_ == State::Claiming ? &clip_ : nullptr; }
  // 0..1 of the clip played.
  double Progress() const;
  double SecondsLeft() const;

  int32_t coinsWon = 35;
  // How a shown advertisement ended, with the coins the backend paid (0 unless finished).
  std::function<void(ShowResult result, int32_t credited)> onFinished;

 private:
  void Finish(ShowResult result, int32_t credited);

  IAdsService* service_;
  bool testMode_ = false;
  State state_ = State::Idle;
  AdClip clip_;
  std::optional<double> startedAt_;
  double now_ = 0;
  bool cappedToday_ = false;  // the service said no more today; cleared at the next start
};

}  // namespace orv
