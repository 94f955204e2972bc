#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/Enums.h"
#include "game/core/Scheduler.h"
#include "game/match/IMatchForDisplay.h"

namespace orv {

// One slot of a panel's rack: the ball it shows (None while empty) over its socket.
struct RackSlot {
  BallId ball = BallId::None;
  bool visible = true;
  float alpha = 1.0f;  // the fade of a ball that dropped in the last shot
  bool operator==(const RackSlot&) const = default;
};

// What the window draws of one player's panel. Grey (isGray) tints the name, the ring, the
// picture, the level and every rack slot and socket.
struct PlayerPanelView {
  std::string playerName;
  std::string LevelText;  // "LV" followed by the level
  bool levelVisible = true;
  std::string Profile;    // picture resource of the player
  float timerFill = 1.0f; // the turn ring, 1 full .. 0 empty
  bool timeLeftBGVisible = false;
  std::string timerText;  // whole seconds left, shown in the badge for the last ten seconds
  bool isGray = false;
  std::vector<RackSlot> rack;
  bool chatButtonVisible = true;
  bool messageBubbleVisible = false;
  std::string messageText;
  bool emojiBubbleVisible = false;
  std::string emoji;
};

// The panel of one player on the match display: name, picture, level, the turn ring with its
// countdown badge, the rack of balls still to pocket, and the chat bubbles. It decides nothing
// about the match; it reads the turn and the timer from the match controller each frame.
class PlayerController {
 public:
  static constexpr int RACK_SLOTS = 7;
  static constexpr float TURN_TIME = 40.0f;      // seconds of a turn
  static constexpr float BADGE_SECONDS = 10.0f;  // the badge shows below this many seconds left
  static constexpr float FADE_SECONDS = 1.0f;    // rack fade of dropped balls
  static constexpr float BUBBLE_SECONDS = 3.0f;

  PlayerController(Scheduler& scheduler, const IMatchForDisplay& match, Players player);
  ~PlayerController();
  PlayerController(const PlayerController&) = delete;
  PlayerController& operator=(const PlayerController&) = delete;

  // Which player the panel shows.
  void SetPlayer(Players p) { player = p; }
  Players GetPlayer() const { return player; }
  // The panel's start: pass and play hides the level and the chat button.
  void Start(GameModes mode);
  void SetName(const std::string& name) { view_.playerName = name; }
  void SetLevel(int level) { view_.LevelText = "LV" + std::to_string(level); }
  void SetProfile(const std::string& picture) { view_.Profile = picture; }
  void SetChatButtonVisible(bool v) { view_.chatButtonVisible = v; }

  // A shot has ended: fade the slots of this shot's dropped group balls, then rebuild the rack.
  void SetBallData(BallType group, const std::vector<BallId>& credited, const std::vector<BallId>& shotPocketed);
  // Rebuilds the rack from the group and the credited balls, without animation.
  void ReadjustAndSetData(BallType group, const std::vector<BallId>& credited);
  // Stops rack animations for good (the match-over banner has finished).
  void GameOver() { gameOver = true; }
  // The panel is switched off: its running fade stops.
  void SwitchOff();

  void EnableReceivedMessage(const std::string& text);
  void EnableReceivedEmoji(const std::string& emoji);

  // Online between people: the display started (or stopped) this player's turn.
  void SetMyTurn(bool v) { myTurn = v; }
  bool MyTurn() const { return myTurn; }
  // Raised when the online turn ring empties on this player's turn.
  std::function<void()> onTimerExpire;

  // Per frame: the turn ring, the badge and the grey state.
  void Update();

  const PlayerPanelView& View() const { return view_; }
  bool IsFading() const { return scheduler_.IsPending(fade_); }

  // Balls of `balls` (in that order) not in `credited`.
  static std::vector<BallId> GetRemainingBalls(const std::vector<BallId>& credited, const std::vector<BallId>& balls);
  // Rack slots that show balls dropped in this shot: each such ball's group position minus the
  // earlier-credited balls below it.
  static std::vector<int> GetIndicesOfBallsToAnimate(BallType group, const std::vector<BallId>& credited,
                                                     const std::vector<BallId>& shotPocketed);
  // Earlier-credited balls of `balls` whose group position is below `index`.
  static int GetNoOfShiftsFor(int index, const std::vector<BallId>& balls, const std::vector<BallId>& pocketedBalls);

 private:
  void ShowTimer(float elapsed);
  void HideBubbles();

  Scheduler& scheduler_;
  const IMatchForDisplay& match_;
  Players player;
  bool myTurn = false;
  bool gameOver = false;
  PlayerPanelView view_;
  Scheduler::Handle fade_ = 0;
  Scheduler::Handle bubbleTimer_ = 0;
};

}  // namespace orv
