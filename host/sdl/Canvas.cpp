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

namespace {
constexpr float FEATHER = 0.8f;  // pixels of the soft rim that anti-aliases an edge
constexpr float PI = 3.14159265f;

int Segments(float radius, float sweepDeg) {
  return std::clamp(static_cast<int>(radius * 0.9f * sweepDeg / 360.0f) + 6, 6, 96);
}
}  // namespace

void Canvas::BakedCircleOutline(Vector2 centre, float radius, Rgba c) {
  aacircleRGBA(renderer_, static_cast<Sint16>(std::lround(centre.x)), static_cast<Sint16>(std::lround(centre.y)),
               static_cast<Sint16>(std::lround(radius)), c.r, c.g, c.b, c.a);
}

void Canvas::FillConvex(const Vector2* p, size_t n, Rgba c) {
  if (n < 3 || c.a == 0) return;
  // Centre of the polygon; each vertex gets an inner point (full colour) and an outer point a
  // feather further out (transparent).
  Vector2 m{0, 0};
  for (size_t i = 0; i < n; ++i) {
    m.x += p[i].x;
    m.y += p[i].y;
  }
  m.x /= static_cast<float>(n);
  m.y /= static_cast<float>(n);
  std::vector<SDL_Vertex> v;
  v.reserve(2 * n + 1);
  const SDL_Color solid{c.r, c.g, c.b, c.a}, clear{c.r, c.g, c.b, 0};
  v.push_back({{m.x, m.y}, solid, {0, 0}});
  for (size_t i = 0; i < n; ++i) {
    const float dx = p[i].x - m.x, dy = p[i].y - m.y, len = std::max(0.001f, std::sqrt(dx * dx + dy * dy));
    const float ox = dx / len * FEATHER * 0.5f, oy = dy / len * FEATHER * 0.5f;
    v.push_back({{p[i].x - ox, p[i].y - oy}, solid, {0, 0}});
    v.push_back({{p[i].x + ox, p[i].y + oy}, clear, {0, 0}});
  }
  std::vector<int> idx;
  idx.reserve(n * 9);
  for (size_t i = 0; i < n; ++i) {
    const int a = static_cast<int>(1 + 2 * i), b = static_cast<int>(1 + 2 * ((i + 1) % n));
    idx.insert(idx.end(), {0, a, b, a, a + 1, b, b, a + 1, b + 1});
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Canvas::Annulus(Vector2 centre, float inner, float outer, float startDeg, float endDeg, Rgba c) {
  if (c.a == 0 || outer <= 0.0f) return;
  const int n = Segments(outer, endDeg - startDeg);
  const SDL_Color solid{c.r, c.g, c.b, c.a}, clear{c.r, c.g, c.b, 0};
  // Four rings of vertices: transparent just inside, solid inner edge, solid outer edge,
  // transparent just outside. A filled disc has no inner rims.
  const bool disc = inner <= 0.0f;
  const float radii[4] = {std::max(0.0f, inner - FEATHER * 0.5f), inner + FEATHER * 0.5f, outer - FEATHER * 0.5f,
                          outer + FEATHER * 0.5f};
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>((n + 1) * 4 + 1));
  for (int i = 0; i <= n; ++i) {
    const float a = (startDeg + (endDeg - startDeg) * static_cast<float>(i) / static_cast<float>(n)) * PI / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    for (int k = 0; k < 4; ++k) {
      const float r = disc && k < 2 ? 0.0f : radii[k];
      const SDL_Color col = (k == 0 && !disc) || k == 3 ? clear : solid;
      v.push_back({{centre.x + ca * r, centre.y + sa * r}, col, {0, 0}});
    }
  }
  std::vector<int> idx;
  idx.reserve(static_cast<size_t>(n) * 18);
  for (int i = 0; i < n; ++i) {
    const int a = i * 4, b = (i + 1) * 4;
    for (int k = disc ? 1 : 0; k < 3; ++k) idx.insert(idx.end(), {a + k, a + k + 1, b + k, a + k + 1, b + k + 1, b + k});
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c) {
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  std::vector<Vector2> pts;
  const int k = std::clamp(static_cast<int>(radius * 0.5f) + 2, 2, 16);
  const Vector2 corners[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius}, {x + radius, y + h - radius},
                              {x + radius, y + radius}};
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= k; ++i) {
      const float a = (-90.0f + 90.0f * static_cast<float>(q) + 90.0f * static_cast<float>(i) / static_cast<float>(k)) * PI / 180.0f;
      pts.push_back({corners[q].x + std::cos(a) * radius, corners[q].y + std::sin(a) * radius});
    }
  }
  FillConvex(pts.data(), pts.size(), c);
}

void Canvas::FillCircle(Vector2 centre, float radius, Rgba c) { Annulus(centre, 0.0f, radius, 0.0f, 360.0f, c); }

void Canvas::Circle(Vector2 centre, float radius, Rgba c) { Annulus(centre, radius - 0.6f, radius + 0.6f, 0.0f, 360.0f, c); }

void Canvas::Ring(Vector2 centre, float radius, float width, Rgba c) {
  Annulus(centre, radius - width * 0.5f, radius + width * 0.5f, 0.0f, 360.0f, c);
}

void Canvas::Line(Vector2 a, Vector2 b, Rgba c) { ThickLine(a, b, 1.2f, c); }

void Canvas::ThickLine(Vector2 a, Vector2 b, float width, Rgba c) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len < 0.5f) return;
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  const Vector2 q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  FillQuad(q, c);
}

void Canvas::FillQuad(const Vector2 (&p)[4], Rgba c) { FillConvex(p, 4, c); }

void Canvas::FillArc(Vector2 centre, float radius, float startDeg, float endDeg, Rgba c) {
  Annulus(centre, 0.0f, radius, startDeg, endDeg, c);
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
