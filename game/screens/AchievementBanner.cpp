/*
 * Plays unlocked achievement names one at a time: an unlock joins the queue, and a chain of
 * scheduler steps shows, holds and fades it before taking the next.
 */
#include "game/screens/AchievementBanner.h"

#include "game/core/Easing.h"
#include "game/economy/AchievementManager.h"

namespace orv {

AchievementBanner::AchievementBanner(Scheduler& scheduler) : scheduler_(scheduler) {
  unlocked_ = AchievementManager::Instance().OnAchievementUnlocked.Subscribe([this](int32_t id) { OnAchievementUnlocked(id); });
}

AchievementBanner::~AchievementBanner() {
  AchievementManager::Instance().OnAchievementUnlocked.Unsubscribe(unlocked_);
  scheduler_.Cancel(step_);
}

void AchievementBanner::OnAchievementUnlocked(int id) {
  const Achievement* a = AchievementManager::Instance().GetAchivementWithID(id);
  if (!a) return;
  queue_.push_back(a->achievementName);
  // A visible banner's own chain ends in ShowNext, so starting here as well would run two chains
  // at once.
  if (!view_.visible) ShowNext();
}

void AchievementBanner::ShowNext() {
  if (queue_.empty()) {
    view_ = AchievementBannerView{};
    return;
  }
  view_.visible = true;
  view_.title = queue_.front();
  queue_.pop_front();
  view_.opacity = 0.0f;
  view_.scale = 0.6f;
  step_ = scheduler_.Tween(
      APPEAR_SECONDS,
      [this](float t) {
        const float e = Easing::InOutQuad(t);
        view_.opacity = e;
        view_.scale = 0.6f + 0.4f * e;
      },
      [this] {
        // Each stage overwrites step_, so the destructor's single Cancel reaches the stage now
        // running.
        step_ = scheduler_.After(HOLD_SECONDS, [this] {
          step_ = scheduler_.Tween(
              FADE_SECONDS, [this](float t) { view_.opacity = 1.0f - t; }, [this] { ShowNext(); });
        });
      });
}

}  // namespace orv
