/*
 * Runs one rewarded clip at a time through a cycle of states. ShowRewardedAd goes from Idle to
 * Requesting, the service's reply to Playing, and Update to Claiming once the clip's duration has
 * passed. Finish returns to Idle and reports the result. The service callbacks capture this, so
 * the adapter must outlive its pending calls.
 */
#include "game/economy/MarqueeAdsAdapter.h"

#include <algorithm>

namespace orv {

bool MarqueeAdsAdapter::IsReady(const std::string& placementId) const {
  return placementId == "rewardedVideo" && service_ && state_ == State::Idle && !cappedToday_ && service_->Available();
}

void MarqueeAdsAdapter::ShowRewardedAd(const std::string& placementId) {
  if (!IsReady(placementId)) return;  // checked once more: readiness may have changed
  // The state changes before the call, so a reply delivered inside RequestAd still passes the
  // callback's state check.
  state_ = State::Requesting;
  service_->RequestAd(placementId, coinsWon, [this](AdServiceError error, const AdClip& clip) {
    if (state_ != State::Requesting) return;
    if (error != AdServiceError::None || clip.durationSeconds <= 0) {
      if (error == AdServiceError::DailyCap) cappedToday_ = true;
      Finish(ShowResult::Failed, 0);
      return;
    }
    clip_ = clip;
    startedAt_.reset();  // the clock starts at the first frame drawn
    state_ = State::Playing;
  });
}

void MarqueeAdsAdapter::Update(double now) {
  now_ = now;
  if (state_ != State::Playing) return;
  if (!startedAt_) startedAt_ = now;
  // A clip of 15 seconds first updated at 10.0 returns here until the clock reaches 25.0.
  if (now - *startedAt_ < clip_.durationSeconds) return;
  state_ = State::Claiming;
  service_->ClaimReward(clip_, [this](AdServiceError error, int32_t credited) {
    // A claim reply outside Claiming is dropped, so it cannot report a result a second time.
    if (state_ != State::Claiming) return;
    if (error == AdServiceError::DailyCap) cappedToday_ = true;
    Finish(error == AdServiceError::None ? ShowResult::Finished : ShowResult::Failed, error == AdServiceError::None ? credited : 0);
  });
}

void MarqueeAdsAdapter::Skip() {
  if (state_ == State::Playing) Finish(ShowResult::Skipped, 0);
}

double MarqueeAdsAdapter::Progress() const {
  if (state_ == State::Claiming) return 1.0;
  if (state_ != State::Playing || !startedAt_ || clip_.durationSeconds <= 0) return 0.0;
  return std::clamp((now_ - *startedAt_) / clip_.durationSeconds, 0.0, 1.0);
}

double MarqueeAdsAdapter::SecondsLeft() const { return clip_.durationSeconds * (1.0 - Progress()); }

void MarqueeAdsAdapter::Finish(ShowResult result, int32_t credited) {
  // Idle is restored before onFinished runs, so the handler may ask for another advertisement
  // straight away.
  state_ = State::Idle;
  startedAt_.reset();
  if (onFinished) onFinished(result, credited);
}

}  // namespace orv
