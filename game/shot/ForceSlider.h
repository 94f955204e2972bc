#pragma once
#include "game/shot/ScreenRect.h"

namespace orv {

class IPointer;

// Smallest slider value that makes a stroke; the power rises from 0 there to 1 at the bottom.
inline constexpr float MIN_STROKE_PULL = 0.02f;

// The power slider: pulling it down sets the power, letting go releases the stroke.
class ForceSlider {
 public:
  // Sizes come from the screen (pixels); in the tutorial a guiding hand is shown until first use.
  ForceSlider(float screenWidth, float screenHeight, bool tutorial);

  // Routes the pointer's frame to the handlers: down inside area, drag while down, up.
  void Update(const IPointer& pointer);

  void OnPointerDown(Vector2 pos);
  void OnDrag(Vector2 pos);
  void OnPointerUp(Vector2 pos);
  // Sets the slider's value (0..1), raising the value-changed handler when it changes.
  void SetValue(float v);
  // The slider back to 0.
  void ResetForceSlider() { SetValue(0.0f); }

  float Value() const { return value_; }

  bool interactable = true;  // switched per turn by the match display
  ScreenRect area;           // where a press takes the slider (layout)
  float slidingAreaHeight;   // pixels
  float dragLength;          // pixels of pull for full power
  float handleOffset = 0.0f;       // the handle graphic, pixels down the sliding area
  float powerBarOpacity = 0.0f;
  bool guidingHandVisible = false;  // tutorial only

 private:
  void OnValueChanged(float v);
  float value_ = 0.0f;
  float pressHeight_ = 0.0f;
  bool tracking_ = false;
};

// The area around the slider: a finger that leaves it cancels the pull.
class SliderBounds {
 public:
  explicit SliderBounds(ScreenRect r) : area(r) {}
  // Raises OnPointerExit when the held pointer moves out of the area.
  void Update(const IPointer& pointer);
  // Clears the pull (GameInput::Pulled).
  void OnPointerExit();

  ScreenRect area;

 private:
  bool inside_ = false;
};

}  // namespace orv
