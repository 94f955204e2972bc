#pragma once
#include "game/core/CallbackList.h"
#include "game/core/Transform.h"

namespace orv {

class Ball;

// The hand marker that says the cue ball may be placed by hand.
class HandSprite {
 public:
  explicit HandSprite(const Ball& cueBall);
  ~HandSprite();
  HandSprite(const HandSprite&) = delete;
  HandSprite& operator=(const HandSprite&) = delete;

  // Follows the match controller's ball-in-hand notifications until destroyed.
  void Subscribe(CallbackList<>& onMoveCueBallByHand, CallbackList<>& onDisableMoveCueBallByHand);

  // Put at the cue ball's x and z (at the marker's own height) and shown.
  void OnMoveCueBallByHand();
  // Hidden.
  void OnDisableMoveCueBallByHand();

  Transform sprite;

 private:
  const Ball& cueBall_;
  CallbackList<>* show_ = nullptr;
  CallbackList<>* hide_ = nullptr;
  CallbackList<>::Handle showHandle_ = 0, hideHandle_ = 0;
};

}  // namespace orv
