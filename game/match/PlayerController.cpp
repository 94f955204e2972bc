/*
 * Keeps the state of one player's panel, which the window draws through View(). After a shot,
 * SetBallData fades the slots of the dropped balls and then rebuilds the rack from the credited
 * ones. Update runs each frame and sets the turn ring, badge and grey state from the match's turn
 * and clock. Fades and chat bubbles run on the shared scheduler, and their handles are kept so
 * that a newer one can replace an older one.
 */
#include "game/match/PlayerController.h"

#include <algorithm>

#include "game/core/VectorMath.h"
#include "game/match/GameProperties.h"

namespace orv {
namespace {
bool Contains(const std::vector<BallId>& list, BallId b) { return std::find(list.begin(), list.end(), b) != list.end(); }
}  // namespace

PlayerController::PlayerController(Scheduler& scheduler, const IMatchForDisplay& match, Players p)
    : scheduler_(scheduler), match_(match), player(p) {
  view_.rack.assign(RACK_SLOTS, RackSlot{});
}

// The scheduled callbacks capture this, so they must be cancelled before the panel goes away.
PlayerController::~PlayerController() {
  scheduler_.Cancel(fade_);
  scheduler_.Cancel(bubbleTimer_);
}

void PlayerController::Start(GameModes mode) {
  const bool passAndPlay = mode == GameModes::PassAndPlay;
  view_.levelVisible = !passAndPlay;
  if (passAndPlay) view_.chatButtonVisible = false;
}

std::vector<BallId> PlayerController::GetRemainingBalls(const std::vector<BallId>& credited,
                                                        const std::vector<BallId>& balls) {
  std::vector<BallId> out;
  for (BallId b : balls) {
    if (!Contains(credited, b)) out.push_back(b);
  }
  return out;
}

int PlayerController::GetNoOfShiftsFor(int index, const std::vector<BallId>& balls,
                                       const std::vector<BallId>& pocketedBalls) {
  int shifts = 0;
  for (BallId b : pocketedBalls) {
    const auto it = std::find(balls.begin(), balls.end(), b);
    if (it != balls.end() && static_cast<int>(it - balls.begin()) < index) ++shifts;
  }
  return shifts;
}

// Finds where each dropped ball sits in the rack as it is still drawn, with earlier balls already
// closed up. Example for solids: Ball2 was credited before and Ball5 drops now. Ball5 has group
// position 4, one earlier ball lies below it, so slot 3 fades; the rack shows 1, 3, 4, 5, 6, 7.
std::vector<int> PlayerController::GetIndicesOfBallsToAnimate(BallType group, const std::vector<BallId>& credited,
                                                              const std::vector<BallId>& shotPocketed) {
  const std::vector<BallId>& balls = GameProperties::GetBallsForBallType(group);
  // Credited before this shot: the rack on screen still lists everything else.
  std::vector<BallId> earlier;
  for (BallId b : credited) {
    if (!Contains(shotPocketed, b)) earlier.push_back(b);
  }
  std::vector<int> slots;
  for (BallId b : shotPocketed) {
    const auto it = std::find(balls.begin(), balls.end(), b);
    // Skips balls of the other group, the cue ball and the 8, as none of them has a slot in this
    // rack.
    if (it == balls.end() || Contains(earlier, b)) continue;
    const int i = static_cast<int>(it - balls.begin());
    slots.push_back(i - GetNoOfShiftsFor(i, balls, earlier));
  }
  return slots;
}

void PlayerController::SetBallData(BallType group, const std::vector<BallId>& credited,
                                   const std::vector<BallId>& shotPocketed) {
  if (gameOver) return;
  // With the whole group credited the rack switches to the 8 at once, without a fade.
  if (credited.size() >= 7) {
    scheduler_.Cancel(fade_);
    ReadjustAndSetData(group, credited);
    return;
  }
  const std::vector<int> slots = GetIndicesOfBallsToAnimate(group, credited, shotPocketed);
  scheduler_.Cancel(fade_);
  fade_ = scheduler_.Tween(
      FADE_SECONDS,
      [this, slots](float t) {
        for (int s : slots) {
          // The bounds check matters because the rack may have fewer slots than the group has
          // balls.
          if (s >= 0 && s < static_cast<int>(view_.rack.size())) view_.rack[s].alpha = Lerp(1.0f, 0.0f, t);
        }
      },
      [this, group, credited] { ReadjustAndSetData(group, credited); });
}

// Trims the rack to the balls still to pocket and refills it from the left. With Ball2 and Ball5
// credited, five solids remain, so the rack shrinks to five slots showing 1, 3, 4, 6, 7.
void PlayerController::ReadjustAndSetData(BallType group, const std::vector<BallId>& credited) {
  auto& rack = view_.rack;
  if (credited.size() >= 7) {
    // On the 8: the rack holds the 8 alone.
    rack.assign(1, RackSlot{BallId::Ball8, true, 1.0f});
    return;
  }
  const std::vector<BallId> remaining = GetRemainingBalls(credited, GameProperties::GetBallsForBallType(group));
  while (rack.size() > remaining.size()) {
    // The last slot is hidden rather than removed. The break is needed, since one slot is still
    // more than zero balls and the loop would not end.
    if (rack.size() == 1 && remaining.empty()) {
      rack[0].visible = false;
      break;
    }
    rack.pop_back();
  }
  // Writing whole slots also brings the alpha of faded ones back to 1.
  for (size_t k = 0; k < remaining.size() && k < rack.size(); ++k) rack[k] = RackSlot{remaining[k], true, 1.0f};
}

void PlayerController::SwitchOff() {
  scheduler_.Cancel(fade_);
  fade_ = 0;
}

// After 33.5 seconds, 6.5 are left, so the badge shows "6". At exactly 10 seconds left it is still
// hidden, and past the end of the turn the text stays at "0".
void PlayerController::ShowTimer(float elapsed) {
  const float left = TURN_TIME - elapsed;
  if (left < BADGE_SECONDS) {
    view_.timeLeftBGVisible = true;
    view_.timerText = std::to_string(static_cast<int>(left < 0.0f ? 0.0f : left));
  } else {
    view_.timeLeftBGVisible = false;
  }
  view_.timerFill = Lerp(1.0f, 0.0f, elapsed / TURN_TIME);
}

void PlayerController::Update() {
  if (match_.CurrentTurn() != player) {
    view_.timerFill = 1.0f;
    view_.timeLeftBGVisible = false;
    view_.isGray = true;
    return;
  }
  // Between people online the shared room timer decides; everywhere else the controller's clock.
  const bool onlineBetweenPeople =
      match_.GameMode() == GameModes::PlayOnline && !match_.AIEnabled() && match_.OnlineRoomJoined();
  if (!onlineBetweenPeople) {
    ShowTimer(match_.GetTimeElapsed());
  } else if (myTurn) {
    ShowTimer(match_.OnlineTurnElapsed());
    if (view_.timerFill == 0.0f) {
      // Cleared before the callback, so expiry is raised once per turn and a handler may call
      // SetMyTurn again without it being overwritten.
      myTurn = false;
      view_.timeLeftBGVisible = false;
      if (onTimerExpire) onTimerExpire();
    }
  } else {
    view_.timeLeftBGVisible = false;
  }
  view_.isGray = false;
}

void PlayerController::HideBubbles() {
  // Without this, the timer of an older bubble would hide a newer one early: a message arriving
  // two seconds after another would vanish after one. Messages and emojis share the timer, so only
  // one bubble shows at a time.
  scheduler_.Cancel(bubbleTimer_);
  view_.messageBubbleVisible = false;
  view_.emojiBubbleVisible = false;
}

void PlayerController::EnableReceivedMessage(const std::string& text) {
  HideBubbles();
  view_.messageText = text;
  view_.messageBubbleVisible = true;
  bubbleTimer_ = scheduler_.After(BUBBLE_SECONDS, [this] { HideBubbles(); });
}

void PlayerController::EnableReceivedEmoji(const std::string& emoji) {
  HideBubbles();
  view_.emoji = emoji;
  view_.emojiBubbleVisible = true;
  bubbleTimer_ = scheduler_.After(BUBBLE_SECONDS, [this] { HideBubbles(); });
}

}  // namespace orv
