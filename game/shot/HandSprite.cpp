/*
 * Shows the marker at the cue ball while it may be moved by hand, driven by two notifications. The
 * position is copied once on showing, so the marker does not follow the ball afterwards. The ball
 * and both lists must outlive this object.
 */
#include "game/shot/HandSprite.h"

#include "game/table/Ball.h"

namespace orv {

HandSprite::HandSprite(const Ball& cueBall) : cueBall_(cueBall) { sprite.visible = false; }

HandSprite::~HandSprite() {
  if (show_) show_->Unsubscribe(showHandle_);
  if (hide_) hide_->Unsubscribe(hideHandle_);
}

void HandSprite::Subscribe(CallbackList<>& onMoveCueBallByHand, CallbackList<>& onDisableMoveCueBallByHand) {
  // Dropping earlier subscriptions first keeps a repeated call from leaving callbacks that the
  // destructor could no longer remove.
  if (show_) show_->Unsubscribe(showHandle_);
  if (hide_) hide_->Unsubscribe(hideHandle_);
  show_ = &onMoveCueBallByHand;
  hide_ = &onDisableMoveCueBallByHand;
  showHandle_ = show_->Subscribe([this] { OnMoveCueBallByHand(); });
  hideHandle_ = hide_->Subscribe([this] { OnDisableMoveCueBallByHand(); });
}

void HandSprite::OnMoveCueBallByHand() {
  sprite.position.x = cueBall_.Position().x;
  sprite.position.z = cueBall_.Position().z;
  sprite.visible = true;
}

void HandSprite::OnDisableMoveCueBallByHand() { sprite.visible = false; }

}  // namespace orv
