#pragma once
#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Vector3.h"
#include "host/sdl/AtlasPacker.h"

typedef struct _TTF_Font TTF_Font;

namespace orv::sdl {

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class Align { Left, Centre, Right };

// Drawing on the window: anti-aliased shapes, text (SDL2_ttf, DejaVu fonts) and baked sprites.
//
// On a graphics driver everything goes through one atlas texture: shapes are triangles that
// sample a white block of it, small discs and sprites are pictures baked into it, and texts are
// rendered once into it (in white, tinted per draw). The renderer merges consecutive draws that
// share a texture into one, so a frame's table, balls and match page reach the driver as a
// handful of draw calls instead of hundreds; with a software rasteriser behind the driver every
// switch of texture costs about as much as drawing a few thousand pixels, and every triangle
// about as much as a few hundred. SDL's own software renderer gains nothing from that and draws
// textured triangles slowly: there shapes stay plain triangles and every text and sprite has a
// texture of its own, copied as a rectangle. Every text drawn is recorded as visible for
// automation.
class Canvas {
 public:
  // Whether to draw through the atlas: Auto on every renderer but SDL's software one.
  enum class AtlasUse { Auto, On, Off };
  explicit Canvas(SDL_Renderer* renderer, AtlasUse atlas = AtlasUse::Auto);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  bool FontsLoaded() const { return regular_ != nullptr; }
  // Whether the shared atlas is in use (without it every text and sprite has a texture of its own).
  bool HasAtlas() const { return atlas_ != nullptr; }

  // Anti-aliasing: shapes get a feathered one-pixel rim and baked outlines are smoothed. On at
  // first; off, shapes have hard edges and fewer triangles.
  void SetAntiAliasing(bool on);
  bool AntiAliasing() const { return feather_ > 0.0f; }

  void FillRect(float x, float y, float w, float h, Rgba c);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
  void FillCircle(Vector2 centre, float radius, Rgba c);
  void Circle(Vector2 centre, float radius, Rgba c);  // outline
  void Ring(Vector2 centre, float radius, float width, Rgba c);
  void Line(Vector2 a, Vector2 b, Rgba c);  // about one pixel wide
  void ThickLine(Vector2 a, Vector2 b, float width, Rgba c);
  void FillQuad(const Vector2 (&p)[4], Rgba c);  // convex
  void FillArc(Vector2 centre, float radius, float startDeg, float endDeg, Rgba c);
  // A filled convex polygon, points in order around it.
  void FillConvex(const Vector2* points, size_t count, Rgba c);

  // Draws text with its top at y; sizePx is the font's pixel size. Returns the drawn width.
  float Text(std::string_view text, float x, float y, int sizePx, Rgba c, Align align = Align::Left, bool bold = false);
  // Width and height the text would take.
  Vector2 MeasureText(std::string_view text, int sizePx, bool bold = false);

  // A one-pixel circle outline drawn point by point (SDL2_gfx; smoothed while anti-aliasing is
  // on): crisp, but slow, so only for pictures baked once.
  void BakedCircleOutline(Vector2 centre, float radius, Rgba c);

  // A picture baked once and drawn as a textured quad: a rectangle of the atlas, or a texture of
  // its own when the atlas has no room left.
  struct Sprite {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int w = 0, h = 0;
    explicit operator bool() const { return texture != nullptr; }
  };
  // Reserves a w x h sprite and makes it the drawing target, cleared to `clear`: what is drawn
  // until EndSpriteBake lands in it, in the sprite's own pixels (origin at its top-left). Blending
  // onto a transparent colour pulls the partly covered pixels toward that colour, so a picture
  // meant to be tinted or laid over others as light is cleared to transparent white. An empty
  // sprite (and no bake to end) when no texture can be made.
  Sprite BeginSpriteBake(int w, int h, Rgba clear = {0, 0, 0, 0});
  void EndSpriteBake();
  // Forgets every sprite baked so far; their room is reused by the next bakes.
  void ClearSprites();
  // Draws a sprite stretched over the rectangle, tinted by c (white: as baked).
  void DrawSprite(const Sprite& s, float x, float y, float w, float h, Rgba c = {});

  // Called once a frame: forgets cached texts that went unused for a while.
  void EndFrame();
  // Texts in the cache.
  size_t CachedTexts() const { return cache_.size(); }

  static constexpr const char* FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

 private:
  struct CachedText {
    AtlasPacker::Rect rect;         // where it lies in the atlas
    SDL_Texture* own = nullptr;     // or its own texture (too big for the atlas, or no atlas)
    int w = 0, h = 0;
    long long lastUsed = 0;
  };
  TTF_Font* Font(int sizePx, bool bold);
  void CreateAtlas(AtlasUse use);
  Sprite BeginBake(int w, int h, Rgba clear, bool ownTextureIfFull);
  // The texture shapes sample: the atlas, except while baking into the atlas itself.
  SDL_Texture* ShapeTexture() const { return bakingAtlas_ ? nullptr : atlas_; }
  // Sends the scratch triangles (verts_, idx_) as one draw.
  void Flush(SDL_Texture* texture);
  void PushVertex(float x, float y, Rgba c, uint8_t alpha);
  // Adds a rectangle with its texture coordinates and each corner's alpha (clockwise from the
  // top-left) to the scratch triangles.
  void PushQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba c,
                const uint8_t (&alpha)[4]);
  void Quad(SDL_Texture* texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1, Rgba c);
  void Annulus(Vector2 centre, float inner, float outer, float startDeg, float endDeg, Rgba c);
  // Without the atlas a text is rendered in its colour, which is then part of its key.
  CachedText* Cached(std::string_view text, int sizePx, bool bold, Rgba c);
  // A disc baked into the atlas with the canvas's anti-aliasing, for one radius; an empty sprite
  // when discs of this size are drawn as triangles.
  const Sprite& Disc(float radius);
  // Forgets the texts kept in the atlas and frees their room.
  void DropAtlasTexts();
  // Copies a rendered text into the atlas with a transparent one-texel border.
  bool Upload(const AtlasPacker::Rect& r, SDL_Surface* surface);
  const std::string& Key(std::string_view text, int sizePx, bool bold, Rgba c);

  SDL_Renderer* renderer_;
  bool fontSystem_ = false;      // this canvas started the font system
  TTF_Font* regular_ = nullptr;  // loaded at the first size to check the font files exist
  std::unordered_map<int, TTF_Font*> fonts_;  // key: size * 2 + bold
  std::unordered_map<std::string, CachedText> cache_;
  long long frame_ = 0;
  float feather_;  // width of the soft rim, pixels; 0 without anti-aliasing

  SDL_Texture* atlas_ = nullptr;
  uint32_t atlasFormat_ = 0;
  int atlasSize_ = 0;
  float whiteU_ = 0, whiteV_ = 0;  // the centre of the atlas's white block
  AtlasPacker sprites_{0, 0, 0, 0, 1}, texts_{0, 0, 0, 0, 1};
  std::vector<SDL_Texture*> ownSprites_;
  std::unordered_map<int, Sprite> discs_;  // key: radius in quarter pixels
  bool bakingAtlas_ = false;
  bool baking_ = false;
  SDL_Texture* bakeReturnTarget_ = nullptr;

  // Scratch reused by every draw, so a frame allocates nothing once it has run once.
  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  std::vector<Vector2> points_;
  std::vector<uint32_t> pixels_;
  std::string key_, text_;
};

}  // namespace orv::sdl
