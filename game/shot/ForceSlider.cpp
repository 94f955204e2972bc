/*
 * Turns a vertical drag into stroke power, handed on through GameInput's Pulled, Force and
 * Released. Update routes a press, drag and release to the handlers, and SetValue refreshes the
 * graphics and the live Force. SliderBounds shares only the Pulled flag: clearing it makes the
 * next drag set the value to 0.
 */
#include "game/shot/ForceSlider.h"

#include <algorithm>

#include "game/core/GameInput.h"
#include "game/core/VectorMath.h"
#include "game/platform/Engine.h"

namespace orv {

// The smaller ratio keeps the sliding area within both dimensions: 1920 x 1080 gives min(612.75,
// 551.475) = 551.475 pixels.
ForceSlider::ForceSlider(float screenWidth, float screenHeight, bool tutorial)
    : slidingAreaHeight(std::min(screenWidth * 817.0f / 2560.0f, screenHeight * 817.0f / 1600.0f)),
      dragLength(screenHeight * 934.0f / 1600.0f),
      guidingHandVisible(tutorial) {}

void ForceSlider::Update(const IPointer& pointer) {
  if (pointer.Pressed() && area.Contains(pointer.Position())) {
    tracking_ = true;
    OnPointerDown(pointer.Position());
    return;
  }
  if (!tracking_) return;
  if (pointer.Held()) OnDrag(pointer.Position());
  if (pointer.Released()) {
    tracking_ = false;
    OnPointerUp(pointer.Position());
  }
}

void ForceSlider::OnPointerDown(Vector2 pos) {
  if (!interactable) return;
  guidingHandVisible = false;
  SetValue(0.0f);
  pressHeight_ = pos.y;
  GameInput::Pulled = true;
}

void ForceSlider::OnDrag(Vector2 pos) {
  if (!interactable) return;
  // Screen y falls as the finger pulls down: pressed at 800 with a dragLength of 600, y = 500
  // gives 0.5.
  SetValue(GameInput::Pulled ? InverseLerp(pressHeight_, pressHeight_ - dragLength, pos.y) : 0.0f);
}

void ForceSlider::OnPointerUp(Vector2) {
  if (!interactable) return;
  GameInput::Force = InverseLerp(MIN_STROKE_PULL, 1.0f, value_);
  GameInput::Pulled = false;
  // Released must be set before the reset below, because OnValueChanged then leaves Force alone
  // and the stroke keeps its power. A value of 0.51 gives (0.51 - 0.02) / 0.98 = 0.5.
  if (value_ >= MIN_STROKE_PULL) GameInput::Released = true;
  SetValue(0.0f);
}

void ForceSlider::SetValue(float v) {
  v = Clamp01(v);
  if (v == value_) return;
  value_ = v;
  OnValueChanged(v);
}

void ForceSlider::OnValueChanged(float v) {
  handleOffset = v * slidingAreaHeight;
  if (!GameInput::Released) GameInput::Force = v;
  powerBarOpacity = v;
}

void SliderBounds::Update(const IPointer& pointer) {
  const bool inside = area.Contains(pointer.Position());
  if (pointer.Pressed()) {
    inside_ = inside;
    return;
  }
  // Only a step from inside to outside cancels; a hold that began outside does nothing until it
  // has entered.
  if (pointer.Held() && inside_ && !inside) OnPointerExit();
  inside_ = pointer.Held() && inside;
}

void SliderBounds::OnPointerExit() { GameInput::Pulled = false; }

}  // namespace orv
