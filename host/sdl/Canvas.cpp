#include "host/sdl/Canvas.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/platform/Log.h"
#include "host/sdl/TextLog.h"

namespace orv::sdl {
namespace {
Sint16 S(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -32000.0f, 32000.0f))); }
constexpr long long TEXT_CACHE_FRAMES = 120;  // a text unused this long is freed
}  // namespace

Canvas::Canvas(SDL_Renderer* renderer) : renderer_(renderer) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log().Error("Font system unavailable");
    return;
  }
  regular_ = Font(18, false);
  if (!regular_) Log().Error("DejaVu fonts not found");
}

Canvas::~Canvas() {
  for (auto& [k, t] : cache_) SDL_DestroyTexture(t.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* Canvas::Font(int sizePx, bool bold) {
  const int key = sizePx * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string path = std::string(FONT_DIR) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.c_str(), sizePx);
  fonts_[key] = f;
  return f;
}

void Canvas::FillRect(float x, float y, float w, float h, Rgba c) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c) {
  roundedBoxRGBA(renderer_, S(x), S(y), S(x + w), S(y + h), S(radius), c.r, c.g, c.b, c.a);
}

void Canvas::FillCircle(Vector2 centre, float radius, Rgba c) {
  filledCircleRGBA(renderer_, S(centre.x), S(centre.y), S(radius), c.r, c.g, c.b, c.a);
  aacircleRGBA(renderer_, S(centre.x), S(centre.y), S(radius), c.r, c.g, c.b, c.a);
}

void Canvas::Circle(Vector2 centre, float radius, Rgba c) {
  aacircleRGBA(renderer_, S(centre.x), S(centre.y), S(radius), c.r, c.g, c.b, c.a);
}

void Canvas::Ring(Vector2 centre, float radius, float width, Rgba c) {
  // Concentric anti-aliased circles one pixel apart make a ring of the given width.
  const int n = std::max(1, static_cast<int>(std::lround(width)));
  for (int i = 0; i < n; ++i) {
    const float rr = radius - width * 0.5f + static_cast<float>(i) + 0.5f;
    aacircleRGBA(renderer_, S(centre.x), S(centre.y), S(rr), c.r, c.g, c.b, c.a);
  }
}

void Canvas::Line(Vector2 a, Vector2 b, Rgba c) { aalineRGBA(renderer_, S(a.x), S(a.y), S(b.x), S(b.y), c.r, c.g, c.b, c.a); }

void Canvas::ThickLine(Vector2 a, Vector2 b, float width, Rgba c) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len < 0.5f) return;
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  const Vector2 q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  FillQuad(q, c);
}

void Canvas::FillQuad(const Vector2 (&p)[4], Rgba c) {
  Sint16 xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = S(p[i].x);
    ys[i] = S(p[i].y);
  }
  filledPolygonRGBA(renderer_, xs, ys, 4, c.r, c.g, c.b, c.a);
  aapolygonRGBA(renderer_, xs, ys, 4, c.r, c.g, c.b, c.a);
}

void Canvas::FillArc(Vector2 centre, float radius, float startDeg, float endDeg, Rgba c) {
  filledPieRGBA(renderer_, S(centre.x), S(centre.y), S(radius), S(startDeg), S(endDeg), c.r, c.g, c.b, c.a);
}

Canvas::CachedText* Canvas::Cached(std::string_view text, int sizePx, Rgba c, bool bold) {
  std::string key;
  key.reserve(text.size() + 16);
  key.append(text);
  key.push_back('\x1f');
  key += std::to_string(sizePx * 2 + (bold ? 1 : 0));
  key.push_back('\x1f');
  key += std::to_string((c.r << 16) | (c.g << 8) | c.b);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = Font(sizePx, bold);
  if (!f) return nullptr;
  const std::string s(text);
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
  if (!surf) return nullptr;
  CachedText t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surf);
  t.w = surf->w;
  t.h = surf->h;
  t.lastUsed = frame_;
  SDL_FreeSurface(surf);
  if (!t.texture) return nullptr;
  return &cache_.emplace(std::move(key), t).first->second;
}

float Canvas::Text(std::string_view text, float x, float y, int sizePx, Rgba c, Align align, bool bold) {
  VisibleTexts().Record(text);
  if (text.empty() || c.a == 0) return 0.0f;
  CachedText* t = Cached(text, sizePx, c, bold);
  if (!t) return 0.0f;
  float left = x;
  if (align == Align::Centre) left -= static_cast<float>(t->w) * 0.5f;
  if (align == Align::Right) left -= static_cast<float>(t->w);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  const SDL_FRect dst{std::round(left), std::round(y), static_cast<float>(t->w), static_cast<float>(t->h)};
  SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  return static_cast<float>(t->w);
}

Vector2 Canvas::MeasureText(std::string_view text, int sizePx, bool bold) {
  TTF_Font* f = Font(sizePx, bold);
  if (!f || text.empty()) return {0.0f, static_cast<float>(sizePx)};
  int w = 0, h = 0;
  TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Canvas::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > TEXT_CACHE_FRAMES) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orv::sdl
