#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/account/LocalConfig.h"
#include "game/core/CallbackList.h"
#include "game/core/Enums.h"
#include "game/core/Transform.h"
#include "game/core/Vector3.h"

namespace orv {

class Ball;
class IClock;
class IRandom;
class IHttpClient;

// What the computer opponent needs of the match controller.
class IAIMatch {
 public:
  virtual ~IAIMatch() = default;
  virtual Players CurrentTurn() const = 0;
  // Whether the player on turn may legally play this ball (the referee's legal target).
  virtual bool isValidBall(BallId ball) const = 0;
  // The match has ended: no more computer turns.
  virtual bool IsGameOver() const = 0;
  // Raised after every judged shot with the shooter.
  virtual CallbackList<Players>& OnTurnEndAction() = 0;
};

// What the computer reads of the aim guide, for the cue's current direction. An implementation
// over the live guide recomputes it first when the cue has turned since its last computation.
class IAIGuide {
 public:
  virtual ~IAIGuide() = default;
  // First ball the cue ball would strike, None when it would reach a cushion first.
  virtual BallId PredictedBallId() = 0;
  // Fullness of that hit: 0 for the thinnest cut, 1 for a full hit.
  virtual float Axis2Normalized() = 0;
};

// What the computer tells the online layer: the status line and the forfeit.
class IAIOnline {
 public:
  virtual ~IAIOnline() = default;
  // Shows the reconnecting status.
  virtual void ShowReconnecting() = 0;
  // Clears the status line.
  virtual void ClearStatus() = 0;
  // The local player forfeits: status PlayerQuit, the computer wins, disconnect.
  virtual void SuicideWithAI() = 0;
};

// Everything AIInput works with. balls, cueParent and match are required; the others may be null
// (no clock: the turn sequence cannot run; no http: no connectivity check, always connected).
struct AIInputDeps {
  const std::vector<Ball>* balls = nullptr;  // the table's list, index = BallId
  Transform* cueParent = nullptr;            // cue pivot: at the cue ball, forward = aim
  std::array<Vector3, 6> passage{};          // pocket target points, PocketId order One..Six
  IAIMatch* match = nullptr;
  IAIGuide* rayManager = nullptr;
  IAIOnline* online = nullptr;
  IClock* clock = nullptr;
  IRandom* random = nullptr;
  IHttpClient* http = nullptr;
  std::string pingUrl = DEFAULT_PING_URL;
};

}  // namespace orv
