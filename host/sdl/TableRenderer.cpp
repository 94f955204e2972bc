/*
 * Draws the table from above, with its balls, cue, aiming guide and pocket call. Draw is the way
 * in: it bakes the unmoving table into a texture and the balls into sprites, and repeats either
 * bake only when something it depends on has changed. Each frame then lays down the table, the
 * balls on it, the potted balls in their rail and finally the overlays, back to front. When the
 * canvas has an atlas, the table picture is also cut into plain and copied rectangles to make
 * repainting it cheaper.
 */
#include "host/sdl/TableRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/Quaternion.h"
#include "game/table/BallManager.h"
#include "host/sdl/CoverPlan.h"
#include "host/sdl/TableGeometry.h"

namespace orv::sdl {
namespace {

using G = TableGeometry;

constexpr Rgba WOOD{92, 52, 28, 255};
constexpr Rgba WOOD_EDGE{60, 32, 16, 255};
constexpr Rgba CUSHION_GREEN{16, 84, 52, 255};
constexpr Rgba POCKET{8, 8, 8, 255};
constexpr Rgba BACKGROUND{24, 30, 38, 255};
constexpr Rgba RAIL_CHANNEL{36, 22, 12, 255};
constexpr float GLOW_RADIUS = 0.42f;  // the cloth's lighter centre, metres
constexpr float SPOT_Z = 0.561f;      // the head string and the spots
constexpr float SPOT_RADIUS = 0.006f;
constexpr float POCKET_RIM = G::POCKET_RIM;
// Side of the tiles the table's picture is sorted into for drawing: smaller tiles copy fewer
// texels but cost more triangles, each about as dear as a few hundred copied texels.
constexpr int COVER_TILE = 16;

// Relies on the pocket order: indices 0 to 3 are the corners, 4 and 5 the middle pockets.
float PocketRadius(size_t i) { return i < 4 ? G::CORNER_POCKET_R : G::MIDDLE_POCKET_R; }

Vector2 Px(const TopDownCamera& cam, float x, float z) { return cam.WorldToPixel({x, 0.0f, z}); }

// The screen rectangle spanned by two pixel corners in any order (a turned table swaps them).
struct Span {
  float x, y, w, h;
};
Span SpanOf(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)}; }

// A rectangle of the table frame given by its corners in table x and z.
void WorldRect(Canvas& c, const TopDownCamera& cam, float x0, float z0, float x1, float z1, Rgba col) {
  const Vector2 a = Px(cam, x0, z0), b = Px(cam, x1, z1);
  c.FillRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y), col);
}

// The format of the table's picture: with SDL's software renderer the window's own, so copying
// the picture to the screen is a plain memory copy rather than a conversion of every pixel.
Uint32 PictureFormat(SDL_Renderer* r, bool softwareRenderer) {
  if (softwareRenderer)
    if (SDL_Window* w = SDL_RenderGetWindow(r)) {
      const Uint32 f = SDL_GetWindowPixelFormat(w);
      // Only four-byte window formats are taken over; a three-byte one such as RGB24 falls through
      // to ARGB8888.
      if (f != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(f) == 4) return f;
    }
  return SDL_PIXELFORMAT_ARGB8888;
}

// On success the new texture is left as the render target, cleared to transparent, so the caller
// can draw at once and must restore the target afterwards. On failure the target is unchanged.
SDL_Texture* MakeTarget(SDL_Renderer* r, int w, int h, Uint32 format) {
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(r, t);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  return t;
}

}  // namespace

// Balls 9 to 15 share the colours of 1 to 7: id 12 becomes 12 - 8 = 4. The 8 is handled apart, and
// ids outside 1 to 15 get the cue ball's colour.
Rgba BallColour(int id) {
  static const Rgba colours[8] = {{245, 242, 230, 255}, {245, 196, 20, 255}, {22, 70, 190, 255}, {205, 30, 35, 255},
                                  {95, 40, 150, 255},   {240, 120, 20, 255}, {20, 130, 60, 255}, {125, 30, 30, 255}};
  if (id == 8) return {18, 18, 18, 255};
  if (id <= 0 || id > 15) return colours[0];
  return colours[id > 8 ? id - 8 : id];
}

// The texture belongs to this object, but SDL frees a renderer's textures along with the renderer,
// so this has to run while the renderer still exists.
TableRenderer::~TableRenderer() {
  if (static_) SDL_DestroyTexture(static_);
}

// Nothing is rebuilt here. The next Draw notices that the features or the smoothing differ from
// those used for the bakes.
void TableRenderer::SetFeatures(const DrawFeatures& features) {
  features_ = features;
  canvas_.SetAntiAliasing(features.antiAliasing);
}

// Paints the table from the largest part to the smallest, each layer covering the middle of the
// one before. The camera values, pockets and features are stored as the key that Draw compares, so
// anything new that alters this picture must join both the stored key and that comparison.
void TableRenderer::BuildStatic(const TopDownCamera& cam, const std::array<Vector3, 6>& pockets) {
  SDL_Renderer* r = canvas_.Renderer();
  if (static_) SDL_DestroyTexture(static_);
  const int w = static_cast<int>(cam.ScreenWidth()), h = static_cast<int>(cam.ScreenHeight());
  static_ = MakeTarget(r, w, h, PictureFormat(r, !canvas_.HasAtlas()));
  staticW_ = cam.ScreenWidth();
  staticH_ = cam.ScreenHeight();
  staticPpm_ = cam.PixelsPerMetre();
  staticCentre_ = cam.CentreZ();
  staticCentreX_ = cam.CentreX();
  staticPockets_ = pockets;
  staticFeatures_ = features_;
  // The old rectangles describe the old picture, so they go even if the new texture cannot be
  // made.
  coverVerts_.clear();
  coverIdx_.clear();
  solidVerts_.clear();
  solidIdx_.clear();
  // With no texture, DrawStatic falls back to a plain background and the next Draw tries again.
  if (!static_) return;
  const float ppm = cam.PixelsPerMetre();
  canvas_.FillRect(0, 0, staticW_, staticH_, BACKGROUND);

  // Half the outer size of the frame: 0.565 + 0.045 + 0.09 = 0.7 m across and 1.122 + 0.045 + 0.09
  // = 1.257 m along.
  const float ox = G::HALF_X + G::CUSHION + G::RAIL, oz = G::HALF_Z + G::CUSHION + G::RAIL;
  // Wooden frame with a darker edge, then the cushion rubber band, then the cloth.
  {
    const Span e = SpanOf(Px(cam, ox + 0.012f, -oz - 0.012f), Px(cam, -ox - 0.012f, oz + 0.012f));
    canvas_.FillRoundedRect(e.x, e.y, e.w, e.h, 0.05f * ppm, WOOD_EDGE);
    const Span f = SpanOf(Px(cam, ox, -oz), Px(cam, -ox, oz));
    canvas_.FillRoundedRect(f.x, f.y, f.w, f.h, 0.04f * ppm, WOOD);
  }
  WorldRect(canvas_, cam, G::HALF_X + G::CUSHION, -G::HALF_Z - G::CUSHION, -G::HALF_X - G::CUSHION,
            G::HALF_Z + G::CUSHION, CUSHION_GREEN);
  WorldRect(canvas_, cam, G::HALF_X, -G::HALF_Z, -G::HALF_X, G::HALF_Z, CLOTH);
  // A soft lighter centre so the cloth does not look flat.
  if (features_.clothGlow) {
    canvas_.FillCircle(Px(cam, 0, 0), GLOW_RADIUS * ppm, Rgba{28, 122, 78, 90});
    canvas_.FillCircle(Px(cam, 0, 0), 0.25f * ppm, Rgba{30, 128, 82, 70});
  }
  // Head string and the spots.
  canvas_.Line(Px(cam, -G::HALF_X, -SPOT_Z), Px(cam, G::HALF_X, -SPOT_Z), Rgba{255, 255, 255, 60});
  canvas_.FillCircle(Px(cam, 0, -SPOT_Z), SPOT_RADIUS * ppm, Rgba{230, 230, 230, 150});
  canvas_.FillCircle(Px(cam, 0, SPOT_Z), SPOT_RADIUS * ppm, Rgba{230, 230, 230, 150});
  // Diamonds on the rails.
  for (int i = 1; i < 8; ++i) {
    // The fourth mark would fall at z = 0, where the middle pockets are.
    if (i == 4) continue;
    const float z = -G::HALF_Z + 2.0f * G::HALF_Z * static_cast<float>(i) / 8.0f;
    for (float x : {ox - G::RAIL * 0.5f, -ox + G::RAIL * 0.5f})
      canvas_.FillCircle(Px(cam, x, z), 0.008f * ppm, Rgba{235, 225, 200, 255});
  }
  for (int i = 1; i < 4; ++i) {
    // Quarter points of the short side: x = -0.2825, 0 and 0.2825.
    const float x = -G::HALF_X + 2.0f * G::HALF_X * static_cast<float>(i) / 4.0f;
    for (float z : {oz - G::RAIL * 0.5f, -oz + G::RAIL * 0.5f})
      canvas_.FillCircle(Px(cam, x, z), 0.008f * ppm, Rgba{235, 225, 200, 255});
  }
  // Pockets: the hole with a leather rim.
  for (size_t i = 0; i < pockets.size(); ++i) {
    // The radius goes by index, so the pockets passed in must keep the order of PocketCentres.
    const float pr = PocketRadius(i) * ppm;
    const Vector2 p = cam.WorldToPixel(pockets[i]);
    canvas_.FillCircle(p, pr + POCKET_RIM * ppm, Rgba{40, 40, 40, 255});
    canvas_.FillCircle(p, pr, POCKET);
    canvas_.BakedCircleOutline(p, pr + POCKET_RIM * ppm, Rgba{25, 25, 25, 255});
  }
  // The pot rail: a dark channel below the table, closed at its +z end.
  {
    // The channel runs half its width past the closed end, to 0.45 + 0.034 = 0.484, because the
    // first ball's centre rests at 0.45 and needs room around it.
    const float rr = G::POT_RAIL_HALF_WIDTH, z0 = G::POT_RAIL_CLOSED_Z + rr, z1 = G::POT_RAIL_OPEN_Z;
    const Span pr = SpanOf(Px(cam, G::POT_RAIL_X + rr, z1), Px(cam, G::POT_RAIL_X - rr, z0));
    canvas_.FillRoundedRect(pr.x - 3, pr.y - 3, pr.w + 6, pr.h + 6, rr * ppm + 3, WOOD_EDGE);
    canvas_.FillRoundedRect(pr.x, pr.y, pr.w, pr.h, rr * ppm, RAIL_CHANNEL);
  }
  // This has to come before the target is reset, because it reads the pixels of the current render
  // target.
  if (canvas_.HasAtlas()) BuildStaticCover();
  // Back to the window; otherwise the frame's drawing would go on into the table picture.
  SDL_SetRenderTarget(r, nullptr);
  // Copied pixel for pixel, not blended or filtered.
  SDL_SetTextureBlendMode(static_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(static_, SDL_ScaleModeNearest);
}

// Turns the finished picture into two triangle lists: textured rectangles to copy from it, and
// plain ones that need only a colour. DrawStatic draws both over a clear in the cloth colour. If
// the pixels cannot be read, one rectangle copies the entire picture, which looks the same but
// saves nothing.
void TableRenderer::BuildStaticCover() {
  // Read back once per picture: which tiles are plain cloth, plain something else, or mixed.
  const int w = static_cast<int>(staticW_), h = static_cast<int>(staticH_);
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  CoverPlan plan;
  // The cloth colour packed as opaque ARGB, the same layout as the pixels read back, so the two
  // can be compared as whole numbers.
  const uint32_t cloth = 0xFF000000u | (uint32_t{CLOTH.r} << 16) | (uint32_t{CLOTH.g} << 8) | CLOTH.b;
  if (SDL_RenderReadPixels(canvas_.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0)
    plan = PlanCover(pixels.data(), w, h, w, cloth, COVER_TILE);
  else
    plan.copies.push_back({0, 0, w, h, 0});  // all of it, then
  // Adds one rectangle as four corners and two triangles that share a diagonal. Indices start from
  // the vertices already in the list. Texture coordinates are the pixel position over the picture
  // size, so texels land on their own pixels: x = 16 in a picture 1280 wide gives 0.0125. The
  // plain rectangles are drawn without a texture and do not use them.
  auto quad = [](std::vector<SDL_Vertex>& v, std::vector<int>& idx, const CoverPlan::Rect& r, SDL_Color c, float tw, float th) {
    const int b = static_cast<int>(v.size());
    const float x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0), x1 = static_cast<float>(r.x1),
                y1 = static_cast<float>(r.y1);
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) v.push_back({{x, y}, c, {x / tw, y / th}});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  };
  for (const auto& r : plan.copies) quad(coverVerts_, coverIdx_, r, SDL_Color{255, 255, 255, 255}, staticW_, staticH_);
  for (const auto& r : plan.solids) {
    // Each cast keeps the low eight bits after the shift: 0xFF105434 gives red 16, green 84, blue
    // 52.
    const SDL_Color c{static_cast<uint8_t>(r.colour >> 16), static_cast<uint8_t>(r.colour >> 8), static_cast<uint8_t>(r.colour), 255};
    quad(solidVerts_, solidIdx_, r, c, staticW_, staticH_);
  }
}

void TableRenderer::DrawStatic(const TopDownCamera& cam) {
  SDL_Renderer* r = canvas_.Renderer();
  if (!static_) {
    canvas_.FillRect(0, 0, cam.ScreenWidth(), cam.ScreenHeight(), BACKGROUND);
    return;
  }
  // Without the canvas's atlas the renderer is SDL's own software one, whose copy of a whole
  // texture is a plain memory copy: cheaper than clearing and drawing triangles.
  if (!canvas_.HasAtlas()) {
    SDL_RenderCopy(r, static_, nullptr, nullptr);
    return;
  }
  // The clear supplies the cloth, so the lists need to cover only what differs from it.
  SDL_SetRenderDrawColor(r, CLOTH.r, CLOTH.g, CLOTH.b, CLOTH.a);
  SDL_RenderClear(r);
  // Plain colours written, not blended: no pixel is read back.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(r, nullptr, solidVerts_.data(), static_cast<int>(solidVerts_.size()), solidIdx_.data(),
                     static_cast<int>(solidIdx_.size()));
  // Later shapes with partial alpha, such as shadows, rely on blending. The textured copy below
  // follows the texture's own blend mode instead, which BuildStatic set to none.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(r, static_, coverVerts_.data(), static_cast<int>(coverVerts_.size()), coverIdx_.data(),
                     static_cast<int>(coverIdx_.size()));
}

// Bakes a body for each of the 16 balls, a number disc for all but the cue ball, and one shared
// highlight. Clearing the canvas's sprites drops the previous ones, so every handle has to be made
// again here. The radius and smoothing are remembered so that Draw can tell when the set is out of
// date.
void TableRenderer::BuildBallSprites(float radiusPx) {
  SDL_Renderer* r = canvas_.Renderer();
  canvas_.ClearSprites();
  spriteRadius_ = radiusPx;
  spritesSmooth_ = canvas_.AntiAliasing();
  // The spare pixels keep at least two clear on each side for the softened edge: a radius of 10.3
  // gives 21 + 4 = 25.
  const int size = static_cast<int>(std::ceil(radiusPx * 2.0f)) + 4;
  spriteSize_ = static_cast<float>(size);
  const float c = static_cast<float>(size) * 0.5f, rad = radiusPx;
  for (int id = 0; id < 16; ++id) {
    bodies_[id] = canvas_.BeginSpriteBake(size, size);
    // Emptied first, so that a number which is not baked leaves an empty handle for DrawBall to
    // skip.
    numbers_[id] = {};
    if (!bodies_[id]) continue;
    const Rgba col = BallColour(id);
    // Striped balls: a body in the cue ball's colour with a band up to 0.55 of the radius above
    // and below the middle.
    if (id >= 9) {
      canvas_.FillCircle({c, c}, rad, BallColour(0));
      SDL_SetRenderDrawColor(r, col.r, col.g, col.b, 255);
      for (int y = static_cast<int>(-rad * 0.55f); y <= static_cast<int>(rad * 0.55f); ++y) {
        // Half the circle's width at this row, less half a pixel to stay inside the edge. With a
        // radius of 20 the rows run from -11 to 11, and the half width falls from 19.5 in the
        // middle to about 16.2 at the ends.
        const float half = std::sqrt(std::max(0.0f, rad * rad - static_cast<float>(y * y))) - 0.5f;
        SDL_RenderDrawLineF(r, c - half, c + static_cast<float>(y), c + half, c + static_cast<float>(y));
      }
      canvas_.BakedCircleOutline({c, c}, rad, Rgba{200, 200, 200, 255});
    } else {
      canvas_.FillCircle({c, c}, rad, col);
      if (spritesSmooth_) canvas_.BakedCircleOutline({c, c}, rad, col);
    }
    canvas_.EndSpriteBake();
    if (id == 0) continue;
    numbers_[id] = canvas_.BeginSpriteBake(size, size);
    if (!numbers_[id]) continue;
    canvas_.FillCircle({c, c}, rad * 0.5f, Rgba{250, 250, 245, 255});
    // Two digits get a smaller font to fit the disc: a radius of 20 gives 14 pixels for one digit
    // and 12 for two. Tiny balls still get 6.
    const int fontPx = std::max(6, static_cast<int>(rad * (id >= 10 ? 0.62f : 0.72f)));
    const std::string label = std::to_string(id);
    const Vector2 m = canvas_.MeasureText(label, fontPx, true);
    canvas_.Text(label, c, c - m.y * 0.5f, fontPx, Rgba{15, 15, 15, 255}, Align::Centre, true);
    canvas_.EndSpriteBake();
  }
  // Highlight: a soft light spot toward the top-left, shared by every ball; white throughout, so
  // laid over a ball it only lightens it.
  shine_ = canvas_.BeginSpriteBake(size, size, Rgba{255, 255, 255, 0});
  if (shine_) {
    // Six circles with one centre, largest first: the rim gets one faint layer and the middle all
    // six, which makes the soft falloff.
    for (int k = 6; k >= 1; --k) {
      const float f = static_cast<float>(k) / 6.0f;
      canvas_.FillCircle({c - rad * 0.36f, c - rad * 0.36f}, rad * 0.42f * f, Rgba{255, 255, 255, static_cast<uint8_t>(28)});
    }
    canvas_.EndSpriteBake();
  }
}

// Draws one ball centred on a pixel position from the baked sprites, so BuildBallSprites must have
// run for the current radius. The scale shrinks body, number and highlight together.
void TableRenderer::DrawBall(const TopDownCamera& cam, const BallManager& balls, int id, Vector2 at, float scale) {
  const float rad = spriteRadius_ * scale;
  const float size = spriteSize_ * scale;
  canvas_.DrawSprite(bodies_[id], at.x - size * 0.5f, at.y - size * 0.5f, size, size);
  if (id > 0 && numbers_[id] && static_cast<size_t>(id) < balls.balls.size()) {
    // The number sits on the ball's local +z axis; seen from above it moves as the ball rolls.
    const Vector3 axis = Rotate(balls.balls[id].ball.rotation, Vector3{0, 0, 1});
    // The number is dropped once its side of the ball turns nearly edge-on or faces down.
    if (axis.y > 0.15f) {
      // Projecting both the axis and the origin and subtracting leaves only the direction on
      // screen, so the shift follows the way the camera turns the table. Dividing by the pixels
      // per metre and multiplying by 0.62 of the radius keeps the disc on the ball.
      const Vector2 o = cam.WorldToPixel(axis * 1.0f);
      const Vector2 z = cam.WorldToPixel({0, 0, 0});
      const float k = rad * 0.62f / cam.PixelsPerMetre();
      const Vector2 off{(o.x - z.x) * k, (o.y - z.y) * k};
      // The disc shrinks as it tilts away: full size at axis.y = 1, 0.91 at 0.8 and about 0.62
      // just before it disappears.
      const float s = size * (0.55f + 0.45f * axis.y);
      canvas_.DrawSprite(numbers_[id], at.x + off.x - s * 0.5f, at.y + off.y - s * 0.5f, s, s);
    }
  }
  if (features_.ballHighlights) canvas_.DrawSprite(shine_, at.x - size * 0.5f, at.y - size * 0.5f, size, size);
}

// Draws the stick as a row of tapered pieces, placed by their distance behind the pivot against
// the aiming direction.
void TableRenderer::DrawCue(const TopDownCamera& cam, const CueStickView& cue, float ballRadius) {
  const Vector3 d = DirectionOfYaw(cue.yawDeg);
  // An offset of -1.219 or above means no pull. At -1.419 the pull is 0.2, which moves the tip
  // back by 0.2 * 0.6 = 0.12 m.
  const float pull = std::clamp(-cue.offset - 1.219f, 0.0f, 1.0f);
  const float tipDist = ballRadius + 0.012f + pull * 0.6f;
  const uint8_t a = static_cast<uint8_t>(std::clamp(cue.opacity, 0.0f, 1.0f) * 255.0f);
  const float ppm = cam.PixelsPerMetre();
  auto seg = [&](float from, float to, float w0, float w1, Rgba col, Vector3 shift) {
    const Vector3 p0 = cue.pivot - d * from + shift, p1 = cue.pivot - d * to + shift;
    const Vector2 a0 = cam.WorldToPixel(p0), a1 = cam.WorldToPixel(p1);
    const float dx = a1.x - a0.x, dy = a1.y - a0.y, len = std::sqrt(dx * dx + dy * dy);
    // Pieces under half a pixel are skipped, which also keeps the division by the length below
    // away from zero.
    if (len < 0.5f) return;
    const float nx = -dy / len, ny = dx / len, h0 = w0 * ppm * 0.5f, h1 = w1 * ppm * 0.5f;
    const Vector2 q[4] = {{a0.x + nx * h0, a0.y + ny * h0},
                          {a1.x + nx * h1, a1.y + ny * h1},
                          {a1.x - nx * h1, a1.y - ny * h1},
                          {a0.x - nx * h0, a0.y - ny * h0}};
    // Scales the piece's own alpha by the cue's opacity: at half opacity a is 127, and the
    // shadow's 70 becomes 34.
    col.a = static_cast<uint8_t>(col.a * a / 255);
    canvas_.FillQuad(q, col);
  };
  const float len = 1.45f, t = tipDist;
  // Shadow first, cast down and to the side, then the stick: tip, ferrule, shaft, joint, butt.
  if (features_.cueShadow) seg(t, t + len, 0.012f, 0.03f, Rgba{0, 0, 0, 70}, Vector3{-0.018f, 0, 0.012f});
  seg(t, t + 0.008f, 0.011f, 0.011f, Rgba{60, 110, 190, 255}, {});
  seg(t + 0.008f, t + 0.03f, 0.0115f, 0.012f, Rgba{240, 235, 220, 255}, {});
  seg(t + 0.03f, t + 0.75f, 0.012f, 0.019f, cue.shaft, {});
  seg(t + 0.75f, t + 0.78f, 0.019f, 0.0195f, cue.accent, {});
  seg(t + 0.78f, t + len - 0.05f, 0.0195f, 0.028f, cue.butt, {});
  // This ring lies within the butt's stretch, so it has to be painted after it.
  seg(t + 1.05f, t + 1.12f, 0.024f, 0.025f, cue.accent, {});
  seg(t + len - 0.05f, t + len, 0.028f, 0.029f, Rgba{60, 45, 35, 255}, {});
}

void TableRenderer::DrawGuide(const TopDownCamera& cam, const AimGuideView& g) {
  const Rgba line = g.grey ? Rgba{176, 176, 176, 166} : Rgba{255, 255, 255, 230};
  const float ppm = cam.PixelsPerMetre();
  // The floor keeps the lines visible on small windows: below 375 pixels per metre the width stays
  // at 1.5.
  const float w = std::max(1.5f, 0.004f * ppm);
  auto P = [&](const Vector3& v) { return cam.WorldToPixel(v); };
  canvas_.ThickLine(P(g.line1[0]), P(g.line1[1]), w, line);
  canvas_.ThickLine(P(g.line1[1]), P(g.line1[2]), w, line);
  canvas_.ThickLine(P(g.line2[0]), P(g.line2[1]), w, line);
  const Vector2 ghost = P(g.ghostBall);
  const float gr = g.radius * ppm;
  canvas_.FillCircle(ghost, gr, Rgba{255, 255, 255, 40});
  // Grey wins over red, and red colours only the ring, not the lines.
  const Rgba ring = g.grey ? Rgba{176, 176, 176, 166} : g.red ? Rgba{230, 40, 40, 255} : Rgba{255, 255, 255, 255};
  canvas_.Ring(ghost, gr, std::max(2.0f, 0.005f * ppm), ring);
}

// Draws one frame in painter's order, so moving a block changes what covers what. The bakes are
// checked before their first use: the table picture at the top, the sprites before any ball.
void TableRenderer::Draw(const TopDownCamera& cam, const Frame& f) {
  if (!static_ || staticW_ != cam.ScreenWidth() || staticH_ != cam.ScreenHeight() || staticPpm_ != cam.PixelsPerMetre() ||
      staticCentre_ != cam.CentreZ() || staticCentreX_ != cam.CentreX() || staticPockets_ != f.pocketHoles || !(staticFeatures_ == features_))
    BuildStatic(cam, f.pocketHoles);
  DrawStatic(cam);
  if (!f.balls) return;
  const BallManager& balls = *f.balls;
  const float ballR = balls.balls.empty() ? 0.0285f : balls.balls[0].radius;
  const float radiusPx = ballR * cam.PixelsPerMetre();
  // Differences up to a hundredth of a pixel are ignored, so tiny changes in the radius do not
  // bake all the sprites again.
  if (std::fabs(radiusPx - spriteRadius_) > 0.01f || spritesSmooth_ != canvas_.AntiAliasing()) BuildBallSprites(radiusPx);

  // The surface height: a falling ball shrinks from it down to the pot-rail level.
  const float surface = balls.balls.empty() ? 0.0f : balls.balls[0].ballOriginalPosition.y;
  const float railLevel = 0.715f;
  // Sprites exist for ids 0 to 15 only, so further balls are left out.
  const int count = std::min<int>(16, static_cast<int>(balls.balls.size()));

  // Drawn before the balls, so the ring lies under them; it is wider and brighter while the cue
  // ball is held.
  if (f.ballInHand && count > 0 && !IsOnPotRail(balls, BallId::CueBall)) {
    const Vector2 c = cam.WorldToPixel(balls.balls[0].ball.position);
    canvas_.Ring(c, radiusPx * (f.cueBallHeld ? 2.1f : 1.6f), 2.0f, Rgba{255, 255, 255, f.cueBallHeld ? uint8_t(220) : uint8_t(120)});
  }
  for (int pass = 0; pass < 2; ++pass) {  // all shadows first, then the balls over them
    for (int i = 0; i < count; ++i) {
      const Ball& b = balls.balls[i];
      // Balls on the pot rail are skipped here and drawn from the rail's own entries further down.
      if (!b.ball.visible || IsOnPotRail(balls, b.id)) continue;
      float scale = 1.0f;
      // The first test also keeps the divisor above zero. With a surface at 0.815, a ball that has
      // sunk to 0.765 is halfway down and gets 0.55 + 0.45 * 0.5 = 0.775.
      if (surface > railLevel && b.ball.position.y < surface)
        scale = 0.55f + 0.45f * std::clamp((b.ball.position.y - railLevel) / (surface - railLevel), 0.0f, 1.0f);
      const Vector2 at = cam.WorldToPixel(b.ball.position);
      if (pass == 0) {
        // A ball that has started to sink loses its shadow, since it no longer rests on the cloth.
        if (features_.ballShadows && scale > 0.99f) canvas_.FillCircle({at.x + radiusPx * 0.18f, at.y + radiusPx * 0.24f}, radiusPx, Rgba{0, 0, 0, 70});
      } else {
        DrawBall(cam, balls, i, at, scale);
      }
    }
  }
  // Advances the rail by the frame's time before its entries are read.
  potRail_.Update(balls, f.dt);
  for (const auto& e : potRail_.Entries()) {
    const int id = ToInt(e.id);
    if (id < 0 || id >= count) continue;
    // Positions count in ball diameters from the closed end: with a radius of 0.0285, position 3
    // lies at 0.45 - 3 * 0.057 = 0.279.
    const float z = TableGeometry::POT_RAIL_CLOSED_Z - e.position * 2.0f * ballR;
    DrawBall(cam, balls, id, cam.WorldToPixel({TableGeometry::POT_RAIL_X, 0, z}), 1.0f);
  }
  if (f.pocketCall.visible) {
    for (int i = 0; i < 6; ++i) {
      const Vector2 p = cam.WorldToPixel(f.pocketHoles[static_cast<size_t>(i)]);
      // A selection outside 0 to 5 matches no pocket, so all six rings stay white.
      const bool sel = i == f.pocketCall.selected;
      canvas_.Ring(p, radiusPx * 1.6f, 3.0f, sel ? Rgba{255, 215, 0, 255} : Rgba{255, 255, 255, 200});
    }
  }
  if (f.guide.visible) DrawGuide(cam, f.guide);
  if (f.cue.visible) DrawCue(cam, f.cue, ballR);
}

}  // namespace orv::sdl
