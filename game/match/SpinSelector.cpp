/*
 * Keeps the chosen spin as a position in the unit disc and derives the knob and indicator pixels
 * from it. Open raises the panel, Update tracks the pointer and on a lift publishes the spin and
 * closes, and Reset returns to the centre.
 */
#include "game/match/SpinSelector.h"

#include <cmath>

#include "game/core/GameInput.h"

namespace orv {

void SpinSelector::SetLayout(Vector2 centre, float radius, Vector2 indicatorCentre, float indicatorRadius) {
  centre_ = centre;
  // Update divides by this radius, so zero or less is replaced by 1.
  radius_ = radius > 0.0f ? radius : 1.0f;
  indicatorCentre_ = indicatorCentre;
  indicatorRadius_ = indicatorRadius > 0.0f ? indicatorRadius : 1.0f;
  // Recomputed from the stored spin, so a new layout keeps the choice.
  view_.knob = {centre_.x + view_.spinPosition.x * radius_, centre_.y + view_.spinPosition.y * radius_};
  view_.indicator = {indicatorCentre_.x + view_.spinPosition.x * indicatorRadius_,
                     indicatorCentre_.y + view_.spinPosition.y * indicatorRadius_};
}

void SpinSelector::Open() {
  if (GameInput::Pulled || view_.open) return;
  view_.open = true;
  GameInput::MoveSpin = true;
  // The lift of the tap that pressed the spin button is not a choice.
  ignoreLift_ = true;
  scheduler_.Cancel(fade_);
  // Starts from the current alpha, so reopening during a fade-out does not jump.
  const float from = view_.alpha;
  fade_ = scheduler_.Tween(FADE_SECONDS, [this, from](float t) { view_.alpha = from + (1.0f - from) * t; });
}

void SpinSelector::Update(const IPointer& pointer) {
  if (!view_.open) return;
  const Vector2 p = pointer.Position();
  // A position that is not a number must never reach the stroke's spin.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  const float dx = p.x - centre_.x, dy = p.y - centre_.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (pointer.Pressed() && dist <= radius_) view_.knob = p;
  if (pointer.Held() && !pointer.Pressed()) {
    // Kept on the disc: a finger outside pulls the knob to the rim in its direction.
    const float k = dist > radius_ ? radius_ / dist : 1.0f;
    // With radius 25, a finger at offset (30, 40) is 50 away, so k is 0.5, the knob sits at (15,
    // 20) and the spin is (0.6, 0.8).
    view_.knob = {centre_.x + dx * k, centre_.y + dy * k};
  }
  view_.spinPosition = {(view_.knob.x - centre_.x) / radius_, (view_.knob.y - centre_.y) / radius_};
  view_.indicator = {indicatorCentre_.x + view_.spinPosition.x * indicatorRadius_,
                     indicatorCentre_.y + view_.spinPosition.y * indicatorRadius_};
  if (pointer.Released()) {
    // The opening tap's lift is used up here and the panel stays open; the next lift confirms.
    if (ignoreLift_) {
      ignoreLift_ = false;
      return;
    }
    GameInput::spin = view_.spinPosition;
    Close();
  }
}

void SpinSelector::Close() {
  view_.open = false;
  GameInput::MoveSpin = false;
  scheduler_.Cancel(fade_);
  const float from = view_.alpha;
  fade_ = scheduler_.Tween(FADE_SECONDS, [this, from](float t) { view_.alpha = from * (1.0f - t); });
}

void SpinSelector::Reset() {
  GameInput::spin = {0.0f, 0.0f};
  view_.spinPosition = {0.0f, 0.0f};
  view_.knob = centre_;
  view_.indicator = indicatorCentre_;
  // Close leaves the spin input alone, so the zero set above stands.
  if (view_.open) Close();
}

}  // namespace orv
