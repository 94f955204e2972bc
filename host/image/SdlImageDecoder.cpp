#include "host/image/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace orv {

namespace {
// Larger pictures are refused: nothing the game shows needs more, and a hostile header must not
// make it allocate gigabytes.
constexpr int MAX_SIDE = 4096;
}  // namespace

SdlImageDecoder::SdlImageDecoder() {
  const int want = IMG_INIT_PNG | IMG_INIT_JPG;
  ready_ = (IMG_Init(want) & want) == want;
}

SdlImageDecoder::~SdlImageDecoder() {
  if (ready_) IMG_Quit();
}

bool SdlImageDecoder::Decode(std::string_view bytes, Picture& out) {
  if (!ready_ || bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  // Only the two formats downloads are expected in; anything else is not a picture to us.
  SDL_Surface* loaded = nullptr;
  if (IMG_isPNG(rw))
    loaded = IMG_LoadPNG_RW(rw);
  else if (IMG_isJPG(rw))
    loaded = IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) return false;
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > MAX_SIDE || loaded->h > MAX_SIDE) {
    SDL_FreeSurface(loaded);
    return false;
  }
  // One byte order on every machine: R, G, B, A in memory.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  const size_t row = static_cast<size_t>(p.width) * 4;
  p.rgba.resize(row * static_cast<size_t>(p.height));
  if (SDL_LockSurface(rgba) == 0) {
    const auto* src = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < p.height; ++y)
      std::memcpy(p.rgba.data() + row * static_cast<size_t>(y), src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
    SDL_UnlockSurface(rgba);
  } else {
    SDL_FreeSurface(rgba);
    return false;
  }
  SDL_FreeSurface(rgba);
  out = std::move(p);
  return true;
}

}  // namespace orv
