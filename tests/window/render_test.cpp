// The window's drawing checked offscreen with SDL's software renderer (no display needed): the
// atlas's packing and text cache, what each graphics setting draws and the table's cover.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/Quaternion.h"
#include "game/table/BallManager.h"
#include "game/table/TableLayout.h"
#include "host/sdl/AtlasPacker.h"
#include "host/sdl/Canvas.h"
#include "host/sdl/CoverPlan.h"
#include "host/sdl/RenderQuality.h"
#include "host/sdl/TableRenderer.h"
#include "host/sdl/TopDownCamera.h"

namespace orv::sdl {
namespace {

constexpr int W = 1280, H = 720;

// A picture drawn by SDL's software renderer into memory.
class Offscreen {
 public:
  Offscreen() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  ~Offscreen() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Renderer* Renderer() const { return renderer_; }
  // The pixel as drawn so far.
  Rgba At(int x, int y) const {
    SDL_RenderFlush(renderer_);
    const Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
  }
  void Clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int Brightness(Rgba c) { return c.r + c.g + c.b; }

TEST(AtlasPacker, KeepsRectanglesApartInsideItsAreaUntilFullAndStartsOverOnReset) {
  AtlasPacker packer(10, 20, 100, 60, 1);
  std::vector<AtlasPacker::Rect> placed;
  for (int i = 0;; ++i) {
    const int w = 5 + (i * 7) % 23, h = 4 + (i * 5) % 9;
    const auto r = packer.Place(w, h);
    if (!r) break;
    EXPECT_EQ(r->w, w);
    EXPECT_EQ(r->h, h);
    placed.push_back(*r);
  }
  ASSERT_GT(placed.size(), 10u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& a = placed[i];
    // A free texel between a rectangle and the area's edges...
    EXPECT_GE(a.x, 11);
    EXPECT_GE(a.y, 21);
    EXPECT_LE(a.x + a.w, 109);
    EXPECT_LE(a.y + a.h, 79);
    // ...and between any two rectangles.
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const auto& b = placed[j];
      const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  packer.Reset();
  const auto first = packer.Place(30, 30);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 11);
  EXPECT_EQ(first->y, 21);
  // A much shorter rectangle does not take a tall shelf's rows.
  const auto flat = packer.Place(30, 5);
  ASSERT_TRUE(flat);
  EXPECT_GT(flat->y, first->y + first->h);
  EXPECT_FALSE(packer.Place(0, 5));
  EXPECT_FALSE(packer.Place(99, 5)) << "wider than the area less its gaps";
  AtlasPacker small(0, 0, 20, 20, 1);
  EXPECT_TRUE(small.Place(18, 18));
  EXPECT_FALSE(small.Place(1, 1)) << "no room left beside or below";
}

TEST(DrawFeatures, EachGraphicsSettingDrawsLessThanTheOneAbove) {
  DrawFeatures low, medium, high;
  low.antiAliasing = low.ballShadows = low.ballHighlights = low.cueShadow = low.clothGlow = false;
  medium.cueShadow = medium.clothGlow = false;
  const std::pair<int, DrawFeatures> cases[] = {{-3, low}, {0, low}, {1, medium}, {2, high}, {9, high}};
  for (const auto& [setting, want] : cases) EXPECT_EQ(FeaturesForGraphics(setting), want) << setting;
}

// Marks the pixels whose centres lie inside the triangles.
void Cover(std::vector<bool>& in, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const SDL_FPoint a = v[static_cast<size_t>(idx[t])].position, b = v[static_cast<size_t>(idx[t + 1])].position,
                     c = v[static_cast<size_t>(idx[t + 2])].position;
    auto edge = [](SDL_FPoint p, SDL_FPoint q, float x, float y) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x})))),
              x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y})))),
              y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float e0 = edge(a, b, px, py), e1 = edge(b, c, px, py), e2 = edge(c, a, px, py);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) in[static_cast<size_t>(y) * W + x] = true;
      }
  }
}

TEST(CoverPlan, LeavesOutTheClearColourFillsPlainTilesAndCopiesTheRest) {
  // 8 x 6 pixels in tiles of 2: clear (0) everywhere but a plain block of 5 over the top-right
  // four tiles and one odd pixel; the right column is a part tile.
  constexpr int w = 9, h = 6;
  std::vector<uint32_t> px(w * h, 0u);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) px[y * w + x] = 5u;
  px[5 * w + 1] = 7u;
  const CoverPlan plan = PlanCover(px.data(), w, h, w, 0u, 2);
  ASSERT_EQ(plan.solids.size(), 1u) << "the four plain tiles merge into one rectangle";
  const auto& s = plan.solids[0];
  EXPECT_EQ(std::vector<int>({s.x0, s.y0, s.x1, s.y1}), std::vector<int>({4, 0, 8, 4}));
  EXPECT_EQ(s.colour, 5u);
  ASSERT_EQ(plan.copies.size(), 1u);
  const auto& c = plan.copies[0];
  EXPECT_EQ(std::vector<int>({c.x0, c.y0, c.x1, c.y1}), std::vector<int>({0, 4, 2, 6}));
  // Any picture: every pixel not of the clear colour lies in exactly one rectangle, and a solid
  // rectangle holds nothing but its colour.
  std::vector<uint32_t> noise(37 * 23);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = (i * 2654435761u >> 13) % 5 == 0 ? static_cast<uint32_t>(i % 3) : 9u;
  for (int tile : {1, 4, 16}) {
    const CoverPlan p = PlanCover(noise.data(), 37, 23, 37, 9u, tile);
    std::vector<int> hits(noise.size(), 0);
    for (const auto& r : p.solids)
      for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
          ++hits[y * 37 + x];
          EXPECT_EQ(noise[y * 37 + x], r.colour);
        }
    for (const auto& r : p.copies)
      for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) ++hits[y * 37 + x];
    for (size_t i = 0; i < noise.size(); ++i) {
      EXPECT_LE(hits[i], 1) << tile;
      if (noise[i] != 9u) {
        EXPECT_EQ(hits[i], 1) << tile << " at " << i;
      }
    }
  }
  EXPECT_TRUE(PlanCover(nullptr, 4, 4, 4, 0u, 2).copies.empty());
}

// The frame starts with the screen cleared to the cloth's colour and copies only the cover from
// the table's picture: every pixel of the picture that is not plain cloth must lie in the cover,
// or it would be missing on screen.
TEST(TableRendering, TheCoverHoldsEveryPixelOfThePictureThatIsNotCloth) {
  for (int setting : {2, 1, 0}) {
    SCOPED_TRACE(setting);
    Offscreen screen;
    ASSERT_TRUE(screen.Renderer());
    Canvas canvas(screen.Renderer(), Canvas::AtlasUse::On);
    ASSERT_TRUE(canvas.HasAtlas());
    TableRenderer table(canvas);
    table.SetFeatures(FeaturesForGraphics(setting));
    TopDownCamera cam;
    cam.SetScreen(W, H);
    table.Draw(cam, TableRenderer::Frame{});
    // What the frame drew, then the whole picture over it.
    std::vector<Rgba> drawn(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) drawn[static_cast<size_t>(y) * W + x] = screen.At(x, y);
    ASSERT_TRUE(table.StaticPicture());
    SDL_RenderCopy(screen.Renderer(), table.StaticPicture(), nullptr, nullptr);
    std::vector<bool> cover(static_cast<size_t>(W) * H, false);
    Cover(cover, table.CoverVertices(), table.CoverIndices());
    Cover(cover, table.SolidVertices(), table.SolidIndices());
    long uncovered = 0, differing = 0, covered = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Rgba p = screen.At(x, y);
        const size_t i = static_cast<size_t>(y) * W + x;
        if (Distance(p, TableRenderer::CLOTH) != 0 && !cover[i]) ++uncovered;
        if (Distance(p, drawn[i]) > 12) ++differing;
        covered += cover[i];
      }
    EXPECT_EQ(uncovered, 0);
    EXPECT_EQ(differing, 0) << "the frame shows the picture";
    EXPECT_LT(covered, W * H * 2 / 3) << "most of the cloth comes from the clear";
    EXPECT_FALSE(table.SolidIndices().empty()) << "plain parts are drawn as plain colours";
    // The cloth's lighter centre is drawn on high only.
    const Vector2 centre = cam.WorldToPixel({0, 0, 0});
    const Rgba mid = screen.At(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_EQ(Distance(mid, TableRenderer::CLOTH) > 10, setting == 2);
  }
}

// The balls' shadows and highlights by graphics setting: the cue ball's shadow on the cloth and
// the highlight on the blue 2 of the rack.
TEST(TableRendering, LowQualityDrawsNoBallShadowsOrHighlights) {
  for (Canvas::AtlasUse use : {Canvas::AtlasUse::On, Canvas::AtlasUse::Off}) {
    Rgba shadow[3], shine[3];
    for (int setting = 0; setting <= 2; ++setting) {
      Offscreen screen;
      Canvas canvas(screen.Renderer(), use);
      TableRenderer table(canvas);
      table.SetFeatures(FeaturesForGraphics(setting));
      TopDownCamera cam;
      cam.SetScreen(W, H);
      BallManager balls(TableLayout::Default());
      balls[BallId::Ball2].ball.rotation = Quaternion::Identity();  // its number faces sideways, out of sight
      TableRenderer::Frame f;
      f.balls = &balls;
      table.Draw(cam, f);
      const float r = balls.balls[0].radius * cam.PixelsPerMetre();
      // Outside the ball, inside its shadow (cast down and to the right); the highlight's centre.
      const Vector2 c = cam.WorldToPixel(balls[BallId::CueBall].ball.position);
      shadow[setting] = screen.At(static_cast<int>(c.x + 0.72f * r), static_cast<int>(c.y + 0.96f * r));
      const Vector2 b = cam.WorldToPixel(balls[BallId::Ball2].ball.position);
      shine[setting] = screen.At(static_cast<int>(b.x - 0.36f * r), static_cast<int>(b.y - 0.36f * r));
    }
    SCOPED_TRACE(use == Canvas::AtlasUse::On ? "atlas" : "no atlas");
    EXPECT_LT(Distance(shadow[0], TableRenderer::CLOTH), 8) << "no shadow on low";
    EXPECT_LT(Brightness(shadow[1]) + 20, Brightness(shadow[0]));
    EXPECT_LT(Brightness(shadow[2]) + 20, Brightness(shadow[0]));
    EXPECT_LT(Distance(shine[0], BallColour(2)), 12) << "no highlight on low";
    EXPECT_GT(Brightness(shine[1]), Brightness(shine[0]) + 60) << "the highlight lightens";
    EXPECT_GT(Brightness(shine[2]), Brightness(shine[0]) + 60);
  }
}

// A text is kept once in the atlas whatever its colour; when the atlas is full every text starts
// over, and a text drawn again afterwards looks as it did.
TEST(CanvasText, TextsShareTheAtlasAcrossColoursAndComeBackAfterItFills) {
  Offscreen screen;
  Canvas canvas(screen.Renderer(), Canvas::AtlasUse::On);
  ASSERT_TRUE(canvas.FontsLoaded());
  const Rgba white{255, 255, 255, 255}, red{230, 40, 40, 255};
  screen.Clear();
  canvas.Text("Player 1", 10, 10, 20, white);
  canvas.Text("Player 1", 10, 40, 20, red);
  EXPECT_EQ(canvas.CachedTexts(), 1u);
  auto snapshot = [&](int top) {
    std::vector<int> v;
    for (int y = top; y < top + 24; ++y)
      for (int x = 10; x < 90; ++x) v.push_back(Brightness(screen.At(x, y)));
    return v;
  };
  const std::vector<int> before = snapshot(10);
  ASSERT_GT(*std::max_element(before.begin(), before.end()), 600) << "the text was drawn";
  bool tinted = false;
  for (int y = 40; y < 64 && !tinted; ++y)
    for (int x = 10; x < 90 && !tinted; ++x) tinted = screen.At(x, y).r > 150 && screen.At(x, y).g < 90;
  EXPECT_TRUE(tinted) << "the second draw is red";

  const std::string filler(20, 'W');
  size_t most = 0;
  bool startedOver = false;
  for (int i = 0; i < 3000 && !startedOver; ++i) {
    canvas.Text(filler + std::to_string(i), 0, 100, 40, white);
    startedOver = canvas.CachedTexts() < most;
    most = std::max(most, canvas.CachedTexts());
  }
  ASSERT_TRUE(startedOver) << "the atlas never filled";
  screen.Clear();
  canvas.Text("Player 1", 10, 10, 20, white);
  EXPECT_EQ(snapshot(10), before);

  Canvas plain(screen.Renderer(), Canvas::AtlasUse::Off);
  plain.Text("Player 1", 10, 10, 20, white);
  plain.Text("Player 1", 10, 40, 20, red);
  EXPECT_EQ(plain.CachedTexts(), 2u) << "without the atlas a text is rendered in its colour";
}

}  // namespace
}  // namespace orv::sdl
