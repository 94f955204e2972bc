/*
 * Keeps one texture per address or key and hands out sprites that borrow it. A download's callback
 * only stores the pixels in arrived_; the texture is made by the next ForUrl call for that
 * address. The entries own their textures until the destructor, so the renderer has to outlive the
 * object.
 */
#include "apps/orvanel/ui/Pictures.h"

#include "game/account/VantorelRequest.h"

namespace orv::app::ui {
namespace {
Pictures* g_current = nullptr;
}

Pictures* Pictures::Current() { return g_current; }
void Pictures::SetCurrent(Pictures* p) { g_current = p; }

Pictures::~Pictures() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  if (g_current == this) g_current = nullptr;
}

SDL_Texture* Pictures::Make(const Picture& p) {
  // The product is taken in size_t so large sizes don't overflow int; a 64x64 picture needs 16384
  // bytes.
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
    return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

sdl::Canvas::Sprite Pictures::Sprite(const Entry& e) const {
  sdl::Canvas::Sprite s;
  if (!e.texture) return s;
  s.texture = e.texture;
  s.u1 = 1.0f;
  s.v1 = 1.0f;
  s.w = e.w;
  s.h = e.h;
  return s;
}

sdl::Canvas::Sprite Pictures::ForUrl(const std::string& url) {
  if (url.empty()) return {};
  Entry& e = entries_[url];
  if (auto it = arrived_.find(url); it != arrived_.end()) {
    e.texture = Make(it->second);
    e.w = it->second.width;
    e.h = it->second.height;
    arrived_.erase(it);
  }
  if (!e.requested) {
    e.requested = true;
    // The callback may run after this object is gone, so it captures the address alone and looks
    // up the installed instance.
    if (VantorelRequest* r = VantorelRequest::Current())
      r->LoadTexture(url, [url](const Picture& p) {
        if (Pictures* self = Current()) self->arrived_[url] = p;
      });
  }
  return Sprite(e);
}

// The first picture given for a key stays: a later one under the same key is ignored. Keys share
// the map with addresses, so the two must not coincide.
sdl::Canvas::Sprite Pictures::For(const std::string& key, const Picture& picture) {
  Entry& e = entries_[key];
  if (!e.requested) {
    e.requested = true;
    e.texture = Make(picture);
    e.w = picture.width;
    e.h = picture.height;
  }
  return Sprite(e);
}

}  // namespace orv::app::ui
