#pragma once
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace orv {

// What the match display, the player panels, the results page and the tutorial read of the match
// controller and ask of it. The match controller's adapter implements it; tests use a fake. The
// controller's callback lists are wired to the display's On... handlers by MatchDisplayWiring.
class IMatchForDisplay {
 public:
  virtual ~IMatchForDisplay() = default;

  virtual GameModes GameMode() const = 0;
  virtual bool AIEnabled() const = 0;
  virtual bool IsTournament() const = 0;
  virtual int CurrenRoomId() const = 0;
  virtual Players CurrentTurn() const = 0;
  // The offline turn clock: seconds used of the current turn.
  virtual float GetTimeElapsed() const = 0;
  virtual std::string PlayerName(Players player) const = 0;
  virtual BallType GetBallType(Players player) const = 0;
  // Balls credited to the player, in order of crediting.
  virtual const std::vector<BallId>& BallsPocketed(Players player) const = 0;
  // Object balls the player pocketed on their own shots (online matches).
  virtual int BallsPocketByMe(Players player) const = 0;
  // Balls dropped in the shot just judged, in the order they dropped.
  virtual const std::vector<BallId>& ShotPocketedBalls() const = 0;

  virtual void SetPaused(bool paused) = 0;
  virtual bool IsPaused() const = 0;
  virtual void SetGameOver() = 0;
  // Starts a turn (computer matches start every turn through here).
  virtual void OnTurnStart(Players player) = 0;
  // The pocket choice for the 8 is open.
  virtual void SetCall8BallPot(bool open) = 0;

  // Online matches between people: whether a room is joined, and the shared turn timer, seconds.
  virtual bool OnlineRoomJoined() const { return false; }
  virtual float OnlineTurnElapsed() const { return 0.0f; }
  // Whether the room of the match requires calling the 8's pocket.
  virtual bool RoomRequiresPocketCall() const { return false; }
};

}  // namespace orv
