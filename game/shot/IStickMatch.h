#pragma once
#include "game/core/Enums.h"

namespace orv {

// What the cue stick's input handlers need of the match controller.
class IStickMatch {
 public:
  virtual ~IStickMatch() = default;
  virtual bool IsPaused() const = 0;
  virtual bool IsGameOver() const = 0;
  // The pocket for the black ball is to be called (the controller's call8BallPot).
  virtual bool Call8BallPot() const = 0;
  // The player called the pocket of marker index (0..5); the call is then closed.
  virtual void SetSelectedPocket(int index) = 0;
  virtual GameModes GetGameMode() const = 0;
  virtual bool IsAIEnabled() const = 0;
  virtual Players CurrentTurn() const = 0;
  virtual bool IsBreak() const = 0;
};

}  // namespace orv
