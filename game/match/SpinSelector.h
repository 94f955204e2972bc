#pragma once
#include "game/core/Scheduler.h"
#include "game/core/Vector3.h"
#include "game/platform/Engine.h"

namespace orv {

// What the window draws of the spin selector: the panel's fade, the knob and the small indicator.
struct SpinSelectorView {
  bool open = false;
  float alpha = 0.0f;      // fades in and out over 0.5 s
  Vector2 knob{};          // screen pixels
  Vector2 indicator{};     // screen pixels
  Vector2 spinPosition{};  // in the unit disc
};

// The spin control: a disc the player touches to choose where the cue strikes the ball. On the
// finger's lift the choice becomes GameInput::spin. Positions are screen pixels, origin bottom-left.
class SpinSelector {
 public:
  static constexpr float FADE_SECONDS = 0.5f;

  explicit SpinSelector(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~SpinSelector() { scheduler_.Cancel(fade_); }
  SpinSelector(const SpinSelector&) = delete;
  SpinSelector& operator=(const SpinSelector&) = delete;

  // Layout from the window: the selector's centre and radius, the indicator's centre and radius.
  void SetLayout(Vector2 centre, float radius, Vector2 indicatorCentre, float indicatorRadius);
  // The spin button: opens the selector unless the stick is being pulled.
  void Open();
  bool IsOpen() const { return view_.open; }
  // Per frame while open: follows the pointer.
  void Update(const IPointer& pointer);
  // Back to the centre and closed (every turn end); the spin input becomes (0, 0).
  void Reset();

  const SpinSelectorView& View() const { return view_; }

 private:
  void Close();

  Scheduler& scheduler_;
  Vector2 centre_{};
  float radius_ = 1.0f;
  Vector2 indicatorCentre_{};
  float indicatorRadius_ = 1.0f;
  bool ignoreLift_ = false;
  Scheduler::Handle fade_ = 0;
  SpinSelectorView view_;
};

}  // namespace orv
