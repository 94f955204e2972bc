#pragma once
#include <functional>
#include <string>

#include "game/core/Scheduler.h"
#include "game/match/QualityCheck.h"

namespace orv {

// What the window draws of the tutorial page.
struct TutorialView {
  std::string text;                // the frame around it shows only while the text is not empty
  bool powerBarVisible = false;
  float powerBarValue = 0.0f;      // 0..1; the hint runs it up until the bar is touched
  bool beginScreenVisible = true;
  bool endScreenVisible = false;
  bool loadingCoverVisible = false;
};

// The tutorial page: its text, the power bar, the begin and end screens, and the frame-rate
// check that runs while the tutorial is played.
class TutorialController {
 public:
  static constexpr const char* MOVE_TEXT = "Drag your finger to move the cue";
  static constexpr const char* AIM_TEXT = "GREAT WORK!\nNow move your cuestick to aim at the blue ball";
  static constexpr const char* POWER_TEXT = "FANTASTIC!\nNow drag the power bar and release it to pot your first ball!";

  // loadHome returns to the menus; the graphics setting is read and lowered by the check.
  TutorialController(std::function<void()> loadHome, std::function<int()> getGraphics,
                     std::function<void(int)> setGraphics);

  // The begin screen's button.
  void BeginBtnPressed();
  // The end screen's button (once).
  void OnBtnMainMenu();
  void SetText(const std::string& text) { view_.text = text; }
  void ShowPowerBar(bool enable) { view_.powerBarVisible = enable; }
  void SetPowerBarValue(float v) { view_.powerBarValue = v; }
  // Opens the end screen (behind a loading cover until the frame-rate check has finished).
  void EnableEndScreen();
  // Each tutorial shot: the power bar returns and the input is active again.
  void OnTurnEnd();
  // Per frame, real (unscaled) seconds.
  void Update(float frameSeconds);

  // Largest font size of the tutorial text for a screen height in pixels.
  static int MaxFontSize(float screenHeight);

  const TutorialView& View() const { return view_; }
  const QualityCheck& Quality() const { return quality_; }
  bool IsLoadingHome() const { return isLoadingHome; }

 private:
  std::function<void()> loadHome_;
  QualityCheck quality_;
  TutorialView view_;
  bool isLoadingHome = false;
  bool endPending_ = false;
};

}  // namespace orv
