#pragma once
#include <deque>
#include <string>

#include "game/core/CallbackList.h"
#include "game/core/Scheduler.h"

namespace orv {

// What the window draws of the unlock banner.
struct AchievementBannerView {
  bool visible = false;
  std::string title;    // the achievement's name
  float opacity = 0.0f; // 0..1
  float scale = 1.0f;   // grows into place as it appears
};

// The achievement-unlocked banner: listens to AchievementManager's unlocks and shows each
// achievement's name in turn, appearing (fade and scale), holding, then fading out.
class AchievementBanner {
 public:
  static constexpr float APPEAR_SECONDS = 0.35f;
  static constexpr float HOLD_SECONDS = 2.5f;
  static constexpr float FADE_SECONDS = 0.4f;

  explicit AchievementBanner(Scheduler& scheduler);
  ~AchievementBanner();
  AchievementBanner(const AchievementBanner&) = delete;
  AchievementBanner& operator=(const AchievementBanner&) = delete;

  // Queues the banner of achievement id; unknown ids are dropped.
  void OnAchievementUnlocked(int id);

  const AchievementBannerView& View() const { return view_; }
  size_t Waiting() const { return queue_.size(); }

 private:
  void ShowNext();

  Scheduler& scheduler_;
  CallbackList<int32_t>::Handle unlocked_ = 0;
  std::deque<std::string> queue_;
  AchievementBannerView view_;
  Scheduler::Handle step_ = 0;
};

}  // namespace orv
