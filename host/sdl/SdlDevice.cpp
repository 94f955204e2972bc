#include "host/sdl/SdlDevice.h"

#include <SDL.h>

namespace orv::sdl {

void SdlDevice::KeepScreenAwake(bool awake, float delaySeconds) {
  (void)delaySeconds;  // the desktop's own screen saver timeout takes over once allowed again
  awake_ = awake;
  if (awake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace orv::sdl
