/*
 * Merges mouse, touch and scripted input into one pointer state. HandleEvent filters SDL events
 * and queues them as top-left pixel positions, and scripts can use the same Queue methods.
 * BeginFrame then turns the queue into the position, the held state and the press and release
 * flags, which the getters read until the next frame.
 */
#include "host/sdl/SdlPointer.h"

#include <SDL.h>

namespace orv::sdl {

void SdlPointer::SetWindowSize(float widthPx, float heightPx) {
  widthPx_ = widthPx;
  heightPx_ = heightPx;
}

bool SdlPointer::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a touch as mouse events marked SDL_TOUCH_MOUSEID; taking those would
      // queue the same touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      QueueDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      QueueUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      QueueMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return true;
    case SDL_FINGERDOWN:
      if (touchFinger_ != -1) return true;  // only the first finger is the pointer
      touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
      // Touch positions are fractions of the window: 0.5 across a width of 1280 gives pixel 640.
      QueueDown({e.tfinger.x * widthPx_, e.tfinger.y * heightPx_});
      return true;
    case SDL_FINGERMOTION:
      if (static_cast<long long>(e.tfinger.fingerId) != touchFinger_) return true;
      QueueMove({e.tfinger.x * widthPx_, e.tfinger.y * heightPx_});
      return true;
    case SDL_FINGERUP:
      if (static_cast<long long>(e.tfinger.fingerId) != touchFinger_) return true;
      // Frees the role, so the next finger to go down becomes the pointer.
      touchFinger_ = -1;
      QueueUp({e.tfinger.x * widthPx_, e.tfinger.y * heightPx_});
      return true;
    default:
      return false;
  }
}

void SdlPointer::QueueDown(Vector2 pixel) { queue_.push_back({Kind::Down, pixel}); }
void SdlPointer::QueueMove(Vector2 pixel) { queue_.push_back({Kind::Move, pixel}); }
void SdlPointer::QueueUp(Vector2 pixel) { queue_.push_back({Kind::Up, pixel}); }

void SdlPointer::BeginFrame() {
  pressed_ = false;
  released_ = false;
  // If a down, a move and an up are all waiting, the first call takes the down and stops. The
  // second applies the move and then the up, so the moves keep their place between press and
  // release.
  while (!queue_.empty()) {
    const Pending p = queue_.front();
    if (p.kind == Kind::Move) {
      pixel_ = p.pixel;
      queue_.pop_front();
      continue;
    }
    if (p.kind == Kind::Down) {
      if (held_) {  // a second press without a release: drop it
        queue_.pop_front();
        continue;
      }
      pixel_ = p.pixel;
      held_ = true;
      pressed_ = true;
    } else {
      // A release with no press before it is dropped, so the game does not see the end of a hold
      // that never began.
      if (!held_) {
        queue_.pop_front();
        continue;
      }
      pixel_ = p.pixel;
      held_ = false;
      released_ = true;
    }
    queue_.pop_front();
    break;  // one transition per frame
  }
}

}  // namespace orv::sdl
