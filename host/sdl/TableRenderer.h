#pragma once
#include <array>
#include <vector>

#include "host/sdl/Canvas.h"
#include "host/sdl/PotRailView.h"
#include "host/sdl/RenderQuality.h"
#include "host/sdl/TableGeometry.h"
#include "host/sdl/TableView.h"
#include "host/sdl/TopDownCamera.h"


namespace orv {
class BallManager;
}

namespace orv::sdl {

// Draws the table seen from above: the frame, cushions, cloth and pockets (kept in one texture
// until the window changes size), the balls with colours, stripes, numbers, highlight and
// shadow, a potted ball shrinking into its pocket and then rolling along the pot rail, the cue
// stick drawn back with the pull, and the aim guide.
//
// Each frame starts by clearing the screen to the cloth's colour, which costs far less than
// drawing pixels; of the table's picture it then draws only what is not plain cloth, as plain
// rectangles where the picture is of one colour and copied from the picture where it is not (the
// edges of the frame, the pockets, the markings, the rim of the cloth's lighter centre). The
// balls are sprites baked once into the canvas's atlas, so they and the shapes around them go out
// as one batch.
class TableRenderer {
 public:
  explicit TableRenderer(Canvas& canvas) : canvas_(canvas) {}
  ~TableRenderer();
  TableRenderer(const TableRenderer&) = delete;
  TableRenderer& operator=(const TableRenderer&) = delete;

  struct Frame {
    const BallManager* balls = nullptr;
    CueStickView cue;
    AimGuideView guide;
    PocketCallView pocketCall;
    bool ballInHand = false;     // the cue ball may be placed by hand
    bool cueBallHeld = false;    // the cue ball is being dragged
    float dt = 0.0f;             // seconds since the last frame, for the pot rail roll
    // Centres of the pockets' holes (PocketId One..Six) from the table layout.
    std::array<Vector3, 6> pocketHoles = TableGeometry::PocketCentres();
  };

  void Draw(const TopDownCamera& camera, const Frame& frame);
  PotRailView& PotRail() { return potRail_; }

  // What is drawn (from the graphics setting); also switches the canvas's anti-aliasing.
  void SetFeatures(const DrawFeatures& features);
  const DrawFeatures& Features() const { return features_; }

  // The picture of the table as last built (null before the first frame), and what is drawn of
  // it over the cloth-coloured screen when the canvas has its atlas: triangles copied from it and
  // triangles of plain colour. For checks.
  SDL_Texture* StaticPicture() const { return static_; }
  const std::vector<SDL_Vertex>& CoverVertices() const { return coverVerts_; }
  const std::vector<int>& CoverIndices() const { return coverIdx_; }
  const std::vector<SDL_Vertex>& SolidVertices() const { return solidVerts_; }
  const std::vector<int>& SolidIndices() const { return solidIdx_; }

  // Surface colour of the cloth, so tests can find it in a screenshot.
  static constexpr Rgba CLOTH{22, 110, 70, 255};

 private:
  void BuildStatic(const TopDownCamera& camera, const std::array<Vector3, 6>& pockets);
  // Reads the picture back (it is the render target) and plans how a frame draws it.
  void BuildStaticCover();
  void DrawStatic(const TopDownCamera& camera);
  void BuildBallSprites(float radiusPx);
  void DrawBall(const TopDownCamera& camera, const BallManager& balls, int id, Vector2 at, float scale);
  void DrawCue(const TopDownCamera& camera, const CueStickView& cue, float ballRadius);
  void DrawGuide(const TopDownCamera& camera, const AimGuideView& guide);

  Canvas& canvas_;
  DrawFeatures features_;
  SDL_Texture* static_ = nullptr;
  float staticW_ = 0, staticH_ = 0, staticPpm_ = 0, staticCentre_ = 0, staticCentreX_ = 0;
  std::array<Vector3, 6> staticPockets_{};
  DrawFeatures staticFeatures_;
  std::vector<SDL_Vertex> coverVerts_, solidVerts_;
  std::vector<int> coverIdx_, solidIdx_;
  std::array<Canvas::Sprite, 16> bodies_{};
  std::array<Canvas::Sprite, 16> numbers_{};
  Canvas::Sprite shine_;
  float spriteRadius_ = 0.0f;
  float spriteSize_ = 0.0f;  // side of every ball sprite, pixels
  bool spritesSmooth_ = true;  // the sprites were baked with anti-aliasing
  PotRailView potRail_;
};

// Colour of a ball of the eight-ball set (the stripes share their solid's colour).
Rgba BallColour(int id);

}  // namespace orv::sdl
