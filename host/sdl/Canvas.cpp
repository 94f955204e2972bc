/*
 * Draws shapes, text and baked pictures on an SDL renderer, mostly as coloured triangles sampling
 * one shared atlas texture. A white block in the atlas serves plain shapes, while discs, sprites
 * and rendered strings are packed beside it and tinted at draw time. Shape routines build vertices
 * in scratch vectors and hand them to Flush, so one shape must be finished before the next begins.
 * Without an atlas, strings and sprites get textures of their own. Sprites are recorded by drawing
 * between BeginSpriteBake and EndSpriteBake, and EndFrame must be called once a frame for the text
 * cache to age.
 */
#include "host/sdl/Canvas.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "game/platform/Log.h"
#include "host/sdl/TextLog.h"

namespace orv::sdl {
namespace {
constexpr long long TEXT_CACHE_FRAMES = 120;  // a text unused this long is forgotten
constexpr float FEATHER = 0.8f;               // pixels of the soft rim that anti-aliases an edge
constexpr float PI = 3.14159265f;
constexpr int ATLAS_MAX = 2048;  // texels a side; 16 MB, and smaller where the renderer needs it
constexpr int WHITE = 4;         // side of the white block that shapes sample
constexpr float MAX_DISC = 48.0f;  // discs up to this radius are baked sprites, larger ones triangles
constexpr size_t MAX_DISCS = 64;   // radii baked at most; discs of other radii are triangles

// Steps for an arc, growing with its length on screen and held between 6 and 96. A full circle of
// radius 10 gives 9 + 6 = 15, and one of radius 100 gives 90 + 6 = 96.
int Segments(float radius, float sweepDeg) {
  return std::clamp(static_cast<int>(radius * 0.9f * sweepDeg / 360.0f) + 6, 6, 96);
}
}  // namespace

// A canvas without fonts still draws shapes: a failed start is logged, and text then draws
// nothing. Opening the 18 pixel font here serves as an early check that the font files are there.
Canvas::Canvas(SDL_Renderer* renderer, AtlasUse atlas) : renderer_(renderer), feather_(FEATHER) {
  // The font system counts its users: each canvas starts it and stops it once.
  if (TTF_Init() != 0) {
    Log().Error("Font system unavailable");
  } else {
    fontSystem_ = true;
    regular_ = Font(18, false);
    if (!regular_) Log().Error("DejaVu fonts not found");
  }
  CreateAtlas(atlas);
}

// The renderer must still exist here, because SDL frees a renderer's textures along with it. Texts
// with a null own texture live in the atlas and go with it. Fonts are closed before TTF_Quit,
// since they cannot be closed once the font system is down.
Canvas::~Canvas() {
  for (auto& [k, t] : cache_)
    if (t.own) SDL_DestroyTexture(t.own);
  for (SDL_Texture* t : ownSprites_) SDL_DestroyTexture(t);
  if (atlas_) SDL_DestroyTexture(atlas_);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (fontSystem_) TTF_Quit();
}

// Every early return leaves atlas_ null, which the rest of the class reads as working without an
// atlas. Auto passes over a software renderer, while the other uses that are not Off accept it.
void Canvas::CreateAtlas(AtlasUse use) {
  SDL_RendererInfo info{};
  if (use == AtlasUse::Off || SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE)) return;
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) || (info.name && std::strcmp(info.name, "software") == 0);
  if (software && use == AtlasUse::Auto) return;
  int size = ATLAS_MAX;
  // A reported maximum of 0 means the renderer names no limit, so the size stays as it is.
  if (info.max_texture_width > 0) size = std::min(size, info.max_texture_width);
  if (info.max_texture_height > 0) size = std::min(size, info.max_texture_height);
  if (size < 256) return;
  atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size, size);
  if (!atlas_) return;
  // The texture's own format is asked for because Upload writes ARGB8888 pixels. Cached compares
  // the stored format and keeps texts out of an atlas of another kind.
  Uint32 format = 0;
  SDL_QueryTexture(atlas_, &format, nullptr, nullptr, nullptr);
  SDL_Texture* before = SDL_GetRenderTarget(renderer_);
  // Being able to draw into the texture is tested before the atlas is kept. The members are set
  // only after this succeeds, so a failure leaves no half-made atlas behind.
  if (SDL_SetRenderTarget(renderer_, atlas_) != 0) {
    SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    return;
  }
  atlasFormat_ = format;
  atlasSize_ = size;
  SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
  // Blending is off so the clear and the white block replace whatever the new texture held, alpha
  // included.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  const SDL_Rect white{1, 1, WHITE, WHITE};
  SDL_RenderFillRect(renderer_, &white);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, before);
  // The top quarter holds the sprites (the white block first, so at (1, 1)), the rest the texts.
  const int spriteRows = size / 4;
  // With a side of 2048 the sprites get rows 0 to 511 and the texts the 1536 rows below.
  sprites_ = AtlasPacker(0, 0, size, spriteRows, 1);
  texts_ = AtlasPacker(0, spriteRows, size, size - spriteRows, 1);
  sprites_.Place(WHITE, WHITE);
  // The middle of the white block: it covers texels 1 to 4, so its centre is at 3, or 3 / 2048 as
  // a texture coordinate. Sampling there keeps filtered reads well inside the white.
  whiteU_ = whiteV_ = (1.0f + WHITE * 0.5f) / static_cast<float>(size);
}

// Fonts are cached by size and weight in one number: 18 regular is 36 and 18 bold is 37. A failed
// open is stored as null too, so a missing file is tried once per key and callers must check for
// null.
TTF_Font* Canvas::Font(int sizePx, bool bold) {
  const int key = sizePx * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string path = std::string(FONT_DIR) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* f = TTF_OpenFont(path.c_str(), sizePx);
  fonts_[key] = f;
  return f;
}

// Only the baked discs hold a rim of the old width. Other shapes read feather_ each time they are
// drawn, so they follow at once.
void Canvas::SetAntiAliasing(bool on) {
  const float f = on ? FEATHER : 0.0f;
  if (f == feather_) return;
  feather_ = f;
  discs_.clear();  // baked with the old rims
}

void Canvas::PushVertex(float x, float y, Rgba c, uint8_t alpha) {
  verts_.push_back(SDL_Vertex{{x, y}, {c.r, c.g, c.b, alpha}, {whiteU_, whiteV_}});
}

// Draws the collected triangles and empties the scratch even when there is nothing to draw, so the
// next shape starts with indices from 0. A null texture draws in plain vertex colours.
void Canvas::Flush(SDL_Texture* texture) {
  if (!idx_.empty())
    SDL_RenderGeometry(renderer_, texture, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
  verts_.clear();
  idx_.clear();
}

// Draws at once from local vertices and leaves the shared scratch alone. The colour multiplies the
// texture, so white texels come out in exactly c.
void Canvas::Quad(SDL_Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1, Rgba c) {
  const SDL_Color col{c.r, c.g, c.b, c.a};
  const SDL_Vertex v[4] = {{{x, y}, col, {u0, v0}},
                           {{x + w, y}, col, {u1, v0}},
                           {{x + w, y + h}, col, {u1, v1}},
                           {{x, y + h}, col, {u0, v1}}};
  static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, idx, 6);
}

void Canvas::FillRect(float x, float y, float w, float h, Rgba c) {
  if (c.a == 0 || w <= 0.0f || h <= 0.0f) return;
  // All four corners sample the same white point, so the rectangle is solid. When ShapeTexture
  // gives none, the renderer's own rectangle fill is used.
  if (SDL_Texture* t = ShapeTexture()) {
    Quad(t, x, y, w, h, whiteU_, whiteV_, whiteU_, whiteV_, c);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
}

void Canvas::BakedCircleOutline(Vector2 centre, float radius, Rgba c) {
  // The outline is drawn in whole pixels, so centre and radius are rounded first and a fractional
  // position is lost.
  const Sint16 x = static_cast<Sint16>(std::lround(centre.x)), y = static_cast<Sint16>(std::lround(centre.y));
  const Sint16 r = static_cast<Sint16>(std::lround(radius));
  if (AntiAliasing())
    aacircleRGBA(renderer_, x, y, r, c.r, c.g, c.b, c.a);
  else
    circleRGBA(renderer_, x, y, r, c.r, c.g, c.b, c.a);
}

// The corners must form a convex polygon in order around it. The fan starts from their average,
// which lies inside a convex shape, and that is also what makes the direction from it to a corner
// point outwards.
void Canvas::FillConvex(const Vector2* p, size_t n, Rgba c) {
  if (n < 3 || c.a == 0) return;
  // A fan from the polygon's centre; with anti-aliasing each corner gets an inner point (full
  // colour) and an outer point a feather further out (transparent).
  Vector2 m{0, 0};
  for (size_t i = 0; i < n; ++i) {
    m.x += p[i].x;
    m.y += p[i].y;
  }
  m.x /= static_cast<float>(n);
  m.y /= static_cast<float>(n);
  const bool soft = feather_ > 0.0f;
  verts_.clear();
  idx_.clear();
  PushVertex(m.x, m.y, c, c.a);
  for (size_t i = 0; i < n; ++i) {
    if (!soft) {
      PushVertex(p[i].x, p[i].y, c, c.a);
      continue;
    }
    // The lower bound on the length avoids dividing by zero when a corner falls on the centre.
    const float dx = p[i].x - m.x, dy = p[i].y - m.y, len = std::max(0.001f, std::sqrt(dx * dx + dy * dy));
    const float ox = dx / len * feather_ * 0.5f, oy = dy / len * feather_ * 0.5f;
    PushVertex(p[i].x - ox, p[i].y - oy, c, c.a);
    PushVertex(p[i].x + ox, p[i].y + oy, c, 0);
  }
  const size_t stride = soft ? 2 : 1;
  for (size_t i = 0; i < n; ++i) {
    // Vertex 0 is the centre, and each corner takes one vertex, or two with a soft rim. In a soft
    // quad corner 3 starts at 1 + 2 * 3 = 7, and the remainder wraps its neighbour back to corner
    // 0 at vertex 1.
    const int a = static_cast<int>(1 + stride * i), b = static_cast<int>(1 + stride * ((i + 1) % n));
    idx_.insert(idx_.end(), {0, a, b});
    if (soft) idx_.insert(idx_.end(), {a, a + 1, b, b, a + 1, b + 1});
  }
  Flush(ShapeTexture());
}

// Angles are in degrees from the positive x axis and run clockwise on screen, as y points down. An
// inner radius of 0 or less makes a disc or a pie slice.
void Canvas::Annulus(Vector2 centre, float inner, float outer, float startDeg, float endDeg, Rgba c) {
  if (c.a == 0 || outer <= 0.0f) return;
  const int n = Segments(outer, endDeg - startDeg);
  // Rings of vertices from the inside out: with anti-aliasing a transparent ring just inside the
  // inner edge, solid rings at both edges and a transparent ring just outside the outer one. A
  // disc starts from one centre vertex instead of the inner rings.
  const bool disc = inner <= 0.0f;
  // Half the feather lies on each side of an edge. A soft ring from 8 to 12 gets the radii 7.6,
  // 8.4, 11.6 and 12.4, of which the first and last are transparent.
  const float f = feather_ * 0.5f;
  float radius[4];
  bool solid[4];
  int rings = 0;
  if (!disc) {
    if (f > 0.0f) {
      radius[rings] = std::max(0.0f, inner - f);
      solid[rings++] = false;
    }
    radius[rings] = inner + f;
    solid[rings++] = true;
  }
  radius[rings] = std::max(0.0f, outer - f);
  solid[rings++] = true;
  if (f > 0.0f) {
    radius[rings] = outer + f;
    solid[rings++] = false;
  }
  verts_.clear();
  idx_.clear();
  const int base = disc ? 1 : 0;
  if (disc) PushVertex(centre.x, centre.y, c, c.a);
  // One more spoke than there are steps: on a full circle the last repeats the first, so the index
  // loop needs no wrap-around.
  for (int i = 0; i <= n; ++i) {
    const float a = (startDeg + (endDeg - startDeg) * static_cast<float>(i) / static_cast<float>(n)) * PI / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    for (int k = 0; k < rings; ++k) PushVertex(centre.x + ca * radius[k], centre.y + sa * radius[k], c, solid[k] ? c.a : 0);
  }
  for (int i = 0; i < n; ++i) {
    // Each spoke adds one vertex per ring, so a and b are the first vertices of two neighbouring
    // spokes. In a disc they start at 1, after the centre vertex.
    const int a = base + i * rings, b = base + (i + 1) * rings;
    if (disc) idx_.insert(idx_.end(), {0, a, b});
    for (int k = 0; k + 1 < rings; ++k) idx_.insert(idx_.end(), {a + k, a + k + 1, b + k, a + k + 1, b + k + 1, b + k});
  }
  Flush(ShapeTexture());
}

// Adds to the scratch without drawing, so several quads can share one Flush. The alphas run from
// the top left corner clockwise, which lets a quad fade to one side.
void Canvas::PushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c,
                      const uint8_t (&alpha)[4]) {
  // Empty or inverted quads are dropped. FillRoundedRect relies on this when its straight parts
  // have no length, as in a pill whose width is twice its radius.
  if (x1 <= x0 || y1 <= y0) return;
  const int b = static_cast<int>(verts_.size());
  verts_.push_back({{x0, y0}, {c.r, c.g, c.b, alpha[0]}, {u0, v0}});
  verts_.push_back({{x1, y0}, {c.r, c.g, c.b, alpha[1]}, {u1, v0}});
  verts_.push_back({{x1, y1}, {c.r, c.g, c.b, alpha[2]}, {u1, v1}});
  verts_.push_back({{x0, y1}, {c.r, c.g, c.b, alpha[3]}, {u0, v1}});
  idx_.insert(idx_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c) {
  if (c.a == 0 || w <= 0.0f || h <= 0.0f) return;
  // Larger radii are cut to half the shorter side, where neighbouring corners meet.
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  // With the atlas: the four corners cut from a baked disc and the straight parts as rectangles
  // with a feathered rim, a score of triangles instead of over a hundred for a polygon.
  const Sprite& d = radius >= 1.0f ? Disc(radius) : Disc(-1.0f);
  // Rounding to quarter pixels can push the radius past half the side: 5.15 becomes 5.25, which
  // needs 10.5 pixels where the side has 10.3. The test below then leaves such a shape to the
  // polygon.
  const float r = std::round(radius * 4.0f) * 0.25f;  // the baked disc's radius
  if (d && 2.0f * r <= w + 0.01f && 2.0f * r <= h + 0.01f) {
    // The scratch is filled only after the call to Disc, which may bake a new disc through Annulus
    // and so use the same vectors.
    verts_.clear();
    idx_.clear();
    // The sprite is wider than the disc by a margin for its rim. Corner quads therefore reach out
    // by half the sprite, not by r, to keep the disc's centre on the corner's centre.
    const float f = feather_ * 0.5f, half = static_cast<float>(d.w) * 0.5f;
    const float cx0 = x + r, cx1 = x + w - r, cy0 = y + r, cy1 = y + h - r;
    const float um = (d.u0 + d.u1) * 0.5f, vm = (d.v0 + d.v1) * 0.5f;
    const uint8_t a = c.a, o = 0;
    const uint8_t solid[4] = {a, a, a, a};
    PushQuad(cx0 - half, cy0 - half, cx0, cy0, d.u0, d.v0, um, vm, c, solid);
    PushQuad(cx1, cy0 - half, cx1 + half, cy0, um, d.v0, d.u1, vm, c, solid);
    PushQuad(cx1, cy1, cx1 + half, cy1 + half, um, vm, d.u1, d.v1, c, solid);
    PushQuad(cx0 - half, cy1, cx0, cy1 + half, d.u0, vm, um, d.v1, c, solid);
    const float wu = whiteU_, wv = whiteV_;
    // A full-height middle column and two side pieces fill the rest. None of the quads overlap, so
    // a translucent colour is not blended twice anywhere.
    PushQuad(cx0, y + f, cx1, y + h - f, wu, wv, wu, wv, c, solid);
    PushQuad(x + f, cy0, cx0, cy1, wu, wv, wu, wv, c, solid);
    PushQuad(cx1, cy0, x + w - f, cy1, wu, wv, wu, wv, c, solid);
    if (f > 0.0f) {
      const uint8_t top[4] = {o, o, a, a}, bottom[4] = {a, a, o, o}, left[4] = {o, a, a, o}, right[4] = {a, o, o, a};
      PushQuad(cx0, y - f, cx1, y + f, wu, wv, wu, wv, c, top);
      PushQuad(cx0, y + h - f, cx1, y + h + f, wu, wv, wu, wv, c, bottom);
      PushQuad(x - f, cy0, x + f, cy1, wu, wv, wu, wv, c, left);
      PushQuad(x + w - f, cy0, x + w + f, cy1, wu, wv, wu, wv, c, right);
    }
    // Disc takes its space from the atlas alone, so corners and straight parts share this one
    // texture and go out in a single draw.
    Flush(atlas_);
    return;
  }
  points_.clear();
  // Steps per corner: a radius of 20 gives 10 + 2 = 12, and the count stays between 2 and 16.
  const int k = std::clamp(static_cast<int>(radius * 0.5f) + 2, 2, 16);
  const Vector2 corners[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius}, {x + radius, y + h - radius},
                              {x + radius, y + radius}};
  // The corners go clockwise from the top right, each covering 90 degrees from -90, so the points
  // follow the outline in the order FillConvex needs.
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= k; ++i) {
      const float a = (-90.0f + 90.0f * static_cast<float>(q) + 90.0f * static_cast<float>(i) / static_cast<float>(k)) * PI / 180.0f;
      points_.push_back({corners[q].x + std::cos(a) * radius, corners[q].y + std::sin(a) * radius});
    }
  }
  // FillConvex reuses the vertex scratch, not the points.
  FillConvex(points_.data(), points_.size(), c);
}

// Finds or bakes a white disc, keyed by its radius in quarter pixels: 10.1 and 10 both give 40. It
// answers with an empty sprite during a bake, because bakes do not nest and the atlas cannot be
// read while it is drawn into. Callers then fall back to triangles.
const Canvas::Sprite& Canvas::Disc(float radius) {
  static const Sprite none;
  if (!atlas_ || bakingAtlas_ || baking_ || radius > MAX_DISC || radius < 0.5f) return none;
  const int key = static_cast<int>(std::lround(radius * 4.0f));
  auto it = discs_.find(key);
  if (it != discs_.end()) return it->second;
  if (discs_.size() >= MAX_DISCS) return none;
  // Even-sized, with the disc at its centre and room for the feathered rim.
  const float r = static_cast<float>(key) * 0.25f;
  // A radius of 10 with a feather of 0.8 needs 11.8, rounded up to 12, so the sprite is 24 texels
  // a side.
  const int size = 2 * static_cast<int>(std::ceil(r + feather_ + 1.0f));
  // Cleared to transparent white, so the rim's pixels keep the full colour when tinted.
  Sprite s = BeginBake(size, size, Rgba{255, 255, 255, 0}, false);
  if (s) {
    const float c = static_cast<float>(size) * 0.5f;
    Annulus({c, c}, 0.0f, r, 0.0f, 360.0f, Rgba{255, 255, 255, 255});
    EndSpriteBake();
  }
  // An empty result is stored as well, so a radius that found no room is not tried again until the
  // discs are cleared.
  return discs_.emplace(key, s).first->second;
}

void Canvas::FillCircle(Vector2 centre, float radius, Rgba c) {
  if (c.a == 0) return;
  // A small disc as two triangles of a baked picture rather than a fan and a rim of dozens.
  if (const Sprite& d = Disc(radius)) {
    // The sprite is drawn at its baked size, margin included, so its centre lands on the requested
    // centre.
    const float half = static_cast<float>(d.w) * 0.5f;
    DrawSprite(d, centre.x - half, centre.y - half, static_cast<float>(d.w), static_cast<float>(d.h), c);
    return;
  }
  Annulus(centre, 0.0f, radius, 0.0f, 360.0f, c);
}

void Canvas::Circle(Vector2 centre, float radius, Rgba c) { Annulus(centre, radius - 0.6f, radius + 0.6f, 0.0f, 360.0f, c); }

void Canvas::Ring(Vector2 centre, float radius, float width, Rgba c) {
  Annulus(centre, radius - width * 0.5f, radius + width * 0.5f, 0.0f, 360.0f, c);
}

void Canvas::Line(Vector2 a, Vector2 b, Rgba c) { ThickLine(a, b, 1.2f, c); }

void Canvas::ThickLine(Vector2 a, Vector2 b, float width, Rgba c) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // Lines under half a pixel are skipped, which also keeps a zero length out of the division
  // below.
  if (len < 0.5f) return;
  // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 4 this is (0,
  // 2), giving a rectangle from y = -2 to y = 2.
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  const Vector2 q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  FillQuad(q, c);
}

void Canvas::FillQuad(const Vector2 (&p)[4], Rgba c) { FillConvex(p, 4, c); }

void Canvas::FillArc(Vector2 centre, float radius, float startDeg, float endDeg, Rgba c) {
  Annulus(centre, 0.0f, radius, startDeg, endDeg, c);
}

// The result refers to key_, so it holds only until the next call. The colour is part of the key
// only without an atlas, where it is rendered into the texture; alpha is applied at each draw and
// is left out either way.
const std::string& Canvas::Key(std::string_view text, int sizePx, bool bold, Rgba c) {
  key_.assign(text);
  key_.push_back('\x1f');
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, sizePx * 2 + (bold ? 1 : 0)).ptr;
  key_.append(digits, end);
  if (!atlas_) {
    key_.push_back('\x1f');
    end = std::to_chars(digits, digits + sizeof digits, (c.r << 16) | (c.g << 8) | c.b).ptr;
    key_.append(digits, end);
  }
  return key_;
}

// The entries must go together with the packing, or they would point at places that new texts then
// overwrite. Texts with their own texture are kept.
void Canvas::DropAtlasTexts() {
  std::erase_if(cache_, [](const auto& e) { return e.second.own == nullptr; });
  texts_.Reset();
}

bool Canvas::Upload(const AtlasPacker::Rect& r, SDL_Surface* surface) {
  SDL_Surface* src = surface;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    src = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return false;
  }
  // The copy is one texel larger on each side and starts out transparent, so the upload also
  // clears the gap around the text. A 10 x 5 text is sent as 12 x 7.
  const int pw = r.w + 2, ph = r.h + 2;
  pixels_.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0u);
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  // Rows are copied one at a time because the surface's pitch may be longer than its visible
  // width.
  for (int y = 0; y < r.h; ++y)
    std::memcpy(&pixels_[static_cast<size_t>(y + 1) * static_cast<size_t>(pw) + 1],
                static_cast<const uint8_t*>(src->pixels) + static_cast<ptrdiff_t>(y) * src->pitch,
                static_cast<size_t>(r.w) * 4u);
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (src != surface) SDL_FreeSurface(src);
  // The renderer draws what was queued with the atlas before the atlas changes.
  const SDL_Rect dst{r.x - 1, r.y - 1, pw, ph};
  return SDL_UpdateTexture(atlas_, &dst, pixels_.data(), pw * 4) == 0;
}

// The pointer belongs to the cache, and a later call may remove the entry to make room, so it is
// for immediate use. Null means the text could not be rendered or stored.
Canvas::CachedText* Canvas::Cached(std::string_view text, int sizePx, bool bold, Rgba c) {
  const std::string& key = Key(text, sizePx, bold, c);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // Marks the text as in use, which is what keeps EndFrame from dropping it.
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = Font(sizePx, bold);
  if (!f) return nullptr;
  text_.assign(text);
  // For the atlas rendered in white: each draw tints it with its colour.
  const SDL_Color ink = atlas_ ? SDL_Color{255, 255, 255, 255} : SDL_Color{c.r, c.g, c.b, 255};
  SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text_.c_str(), ink);
  if (!surf) return nullptr;
  CachedText t;
  t.w = surf->w;
  t.h = surf->h;
  t.lastUsed = frame_;
  bool placed = false;
  // A text taller than a quarter of the text area would empty the atlas too often: it gets a
  // texture of its own, as does every text when there is no atlas.
  const bool fits = atlas_ && atlasFormat_ == SDL_PIXELFORMAT_ARGB8888 && t.w + 4 <= atlasSize_ && t.h * 4 <= atlasSize_ / 2;
  if (fits) {
    auto r = texts_.Place(t.w, t.h);
    if (!r) {
      // Full: every text starts over, and those still on screen come back as they are drawn.
      DropAtlasTexts();
      r = texts_.Place(t.w, t.h);
    }
    if (r && Upload(*r, surf)) {
      t.rect = *r;
      placed = true;
    }
  }
  // Also reached when the upload fails, so a text refused by the atlas can still be drawn from its
  // own texture.
  if (!placed) {
    t.own = SDL_CreateTextureFromSurface(renderer_, surf);
    if (t.own) SDL_SetTextureBlendMode(t.own, SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(surf);
  if (!placed && !t.own) return nullptr;
  return &cache_.emplace(key_, t).first->second;
}

// Returns the width drawn, or 0 when nothing was. Positions are rounded to whole pixels so that
// the glyphs are not blurred by sampling between texels.
float Canvas::Text(std::string_view text, float x, float y, int sizePx, Rgba c, Align align, bool bold) {
  // Recorded before the checks, so empty and fully transparent texts are passed on as well.
  VisibleTexts().Record(text);
  if (text.empty() || c.a == 0) return 0.0f;
  auto left = [&](float w) {
    if (align == Align::Centre) return std::round(x - w * 0.5f);
    if (align == Align::Right) return std::round(x - w);
    return std::round(x);
  };
  if (bakingAtlas_) {
    // Drawing into the atlas cannot read from it: a texture for this one draw.
    TTF_Font* f = Font(sizePx, bold);
    if (!f) return 0.0f;
    text_.assign(text);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text_.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!surf) return 0.0f;
    const float w = static_cast<float>(surf->w), h = static_cast<float>(surf->h);
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surf)) {
      SDL_SetTextureAlphaMod(t, c.a);
      const SDL_FRect dst{left(w), std::round(y), w, h};
      SDL_RenderCopyF(renderer_, t, nullptr, &dst);
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(surf);
    return w;
  }
  CachedText* t = Cached(text, sizePx, bold, c);
  if (!t) return 0.0f;
  const float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
  const float lx = left(w), ly = std::round(y);
  if (t->own) {
    if (atlas_) SDL_SetTextureColorMod(t->own, c.r, c.g, c.b);  // rendered in white
    // Colour and alpha set on a texture stay there, so both are set again for each draw of a
    // shared one.
    SDL_SetTextureAlphaMod(t->own, c.a);
    const SDL_FRect dst{lx, ly, w, h};
    SDL_RenderCopyF(renderer_, t->own, nullptr, &dst);
  } else {
    const float s = static_cast<float>(atlasSize_);
    Quad(atlas_, lx, ly, w, h, static_cast<float>(t->rect.x) / s, static_cast<float>(t->rect.y) / s,
         static_cast<float>(t->rect.x + t->rect.w) / s, static_cast<float>(t->rect.y + t->rect.h) / s, c);
  }
  return w;
}

// Gives the size without rendering. An empty text, or one whose font is missing, has no width but
// keeps the nominal height, so layouts do not collapse.
Vector2 Canvas::MeasureText(std::string_view text, int sizePx, bool bold) {
  if (text.empty()) return {0.0f, static_cast<float>(sizePx)};
  if (atlas_) {
    // The empty colour is harmless, as keys hold no colour when there is an atlas. A hit does not
    // renew lastUsed, so measuring alone does not keep a text cached.
    auto it = cache_.find(Key(text, sizePx, bold, {}));
    if (it != cache_.end()) return {static_cast<float>(it->second.w), static_cast<float>(it->second.h)};
  }
  TTF_Font* f = Font(sizePx, bold);
  if (!f) return {0.0f, static_cast<float>(sizePx)};
  text_.assign(text);
  int w = 0, h = 0;
  TTF_SizeUTF8(f, text_.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Canvas::Sprite Canvas::BeginSpriteBake(int w, int h, Rgba clear) { return BeginBake(w, h, clear, true); }

// Redirects drawing into a new sprite until EndSpriteBake. An empty sprite means no bake was
// started; call EndSpriteBake only after a non-empty one, or a refused nested bake would end the
// outer one.
Canvas::Sprite Canvas::BeginBake(int w, int h, Rgba clearTo, bool ownTextureIfFull) {
  Sprite s;
  if (baking_ || w < 1 || h < 1) return s;
  SDL_Texture* target = nullptr;
  SDL_Rect area{0, 0, w, h};
  if (atlas_) {
    if (auto r = sprites_.Place(w, h)) {
      target = atlas_;
      area = {r->x, r->y, w, h};
    }
  }
  if (!target) {
    if (!ownTextureIfFull) return s;
    target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return s;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    // The canvas owns this texture, and the Sprite handed out only points at it.
    ownSprites_.push_back(target);
  }
  // Taken before the switch, so a bake started while drawing to another texture returns there.
  bakeReturnTarget_ = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, target) != 0) return s;
  baking_ = true;
  bakingAtlas_ = target == atlas_;
  // Cleared with, in the atlas, the one-texel border it shares with its neighbours, so filtered
  // drawing never picks up what lay there before.
  const SDL_Rect clear = bakingAtlas_ ? SDL_Rect{area.x - 1, area.y - 1, w + 2, h + 2} : area;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clearTo.r, clearTo.g, clearTo.b, clearTo.a);
  // The fill comes before the viewport is set, because the viewport would clip away the border
  // outside the sprite.
  SDL_RenderFillRect(renderer_, &clear);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // From here on drawing is clipped to the sprite, with (0, 0) at its top left corner, so it works
  // the same in the atlas and in a texture of its own.
  SDL_RenderSetViewport(renderer_, &area);
  const float tw = bakingAtlas_ ? static_cast<float>(atlasSize_) : static_cast<float>(w);
  const float th = bakingAtlas_ ? static_cast<float>(atlasSize_) : static_cast<float>(h);
  s.texture = target;
  s.w = w;
  s.h = h;
  s.u0 = static_cast<float>(area.x) / tw;
  s.v0 = static_cast<float>(area.y) / th;
  s.u1 = static_cast<float>(area.x + w) / tw;
  s.v1 = static_cast<float>(area.y + h) / th;
  return s;
}

// The viewport is reset while the bake's target is still current, so the sprite's area does not
// remain set on the atlas. Without a bake under way it does nothing.
void Canvas::EndSpriteBake() {
  if (!baking_) return;
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, bakeReturnTarget_);
  baking_ = bakingAtlas_ = false;
}

// Sprites handed out earlier must not be drawn afterwards: their textures are gone or their atlas
// space is free for others. The discs are dropped for the same reason and baked again when next
// needed.
void Canvas::ClearSprites() {
  for (SDL_Texture* t : ownSprites_) SDL_DestroyTexture(t);
  ownSprites_.clear();
  discs_.clear();
  if (!atlas_) return;
  sprites_.Reset();
  // It must be placed first after the reset to get the same spot at (1, 1), or a later sprite
  // would overwrite the texels that shapes sample.
  sprites_.Place(WHITE, WHITE);  // the white block stays where it is
}

void Canvas::DrawSprite(const Sprite& s, float x, float y, float w, float h, Rgba c) {
  if (!s) return;
  if (s.texture == atlas_) {
    Quad(s.texture, x, y, w, h, s.u0, s.v0, s.u1, s.v1, c);
    return;
  }
  // A sprite of its own is copied as a rectangle, the fast path of a software renderer.
  SDL_SetTextureColorMod(s.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(s.texture, c.a);
  const SDL_FRect dst{x, y, w, h};
  SDL_RenderCopyF(renderer_, s.texture, nullptr, &dst);
}

void Canvas::EndFrame() {
  ++frame_;
  // The cache is swept every 30th frame, so an unused text goes after 121 to 150 frames. Its place
  // in the atlas is not reused until DropAtlasTexts empties the whole text area.
  if (frame_ % 30 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > TEXT_CACHE_FRAMES) {
      if (it->second.own) SDL_DestroyTexture(it->second.own);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orv::sdl
