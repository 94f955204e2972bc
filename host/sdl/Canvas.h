#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/Vector3.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace orv::sdl {

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class Align { Left, Centre, Right };

// Drawing on the window: anti-aliased shapes (SDL2_gfx) and text (SDL2_ttf, DejaVu fonts).
// Text is rendered once into a texture and reused while it stays on screen; every text drawn is
// recorded as visible for automation.
class Canvas {
 public:
  explicit Canvas(SDL_Renderer* renderer);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* Renderer() const { return renderer_; }
  bool FontsLoaded() const { return regular_ != nullptr; }

  void FillRect(float x, float y, float w, float h, Rgba c);
  void FillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
  void FillCircle(Vector2 centre, float radius, Rgba c);
  void Circle(Vector2 centre, float radius, Rgba c);  // outline, anti-aliased
  void Ring(Vector2 centre, float radius, float width, Rgba c);
  void Line(Vector2 a, Vector2 b, Rgba c);  // one pixel, anti-aliased
  void ThickLine(Vector2 a, Vector2 b, float width, Rgba c);
  void FillQuad(const Vector2 (&p)[4], Rgba c);  // convex, anti-aliased edges
  void FillArc(Vector2 centre, float radius, float startDeg, float endDeg, Rgba c);

  // Draws text with its top at y; sizePx is the font's pixel size. Returns the drawn width.
  float Text(std::string_view text, float x, float y, int sizePx, Rgba c, Align align = Align::Left, bool bold = false);
  // Width and height the text would take.
  Vector2 MeasureText(std::string_view text, int sizePx, bool bold = false);

  // An anti-aliased one-pixel circle drawn point by point (SDL2_gfx): crisp, but slow, so only for
  // pictures baked once into textures.
  void BakedCircleOutline(Vector2 centre, float radius, Rgba c);
  // A filled convex polygon with anti-aliased edges, points in order around it.
  void FillConvex(const Vector2* points, size_t count, Rgba c);

  // Called once a frame: drops cached text textures that went unused for a while.
  void EndFrame();

  static constexpr const char* FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

 private:
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };
  TTF_Font* Font(int sizePx, bool bold);
  // Shapes are built as triangles with a one-pixel feathered rim and sent to the renderer in one
  // call each: far cheaper per frame than drawing them pixel by pixel.
  void Annulus(Vector2 centre, float inner, float outer, float startDeg, float endDeg, Rgba c);
  CachedText* Cached(std::string_view text, int sizePx, Rgba c, bool bold);

  SDL_Renderer* renderer_;
  TTF_Font* regular_ = nullptr;  // loaded at the first size to check the font files exist
  std::unordered_map<int, TTF_Font*> fonts_;  // key: size * 2 + bold
  std::unordered_map<std::string, CachedText> cache_;
  long long frame_ = 0;
};

}  // namespace orv::sdl
