#pragma once
#include <array>

#include "host/sdl/Canvas.h"
#include "host/sdl/PotRailView.h"
#include "host/sdl/TableGeometry.h"
#include "host/sdl/TableView.h"
#include "host/sdl/TopDownCamera.h"

struct SDL_Texture;

namespace orv {
class BallManager;
}

namespace orv::sdl {

// Draws the table seen from above: the frame, cushions, cloth and pockets (kept in one texture
// until the window changes size), the balls with colours, stripes, numbers, highlight and
// shadow, a potted ball shrinking into its pocket and then rolling along the pot rail, the cue
// stick drawn back with the pull, and the aim guide.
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

  // Surface colour of the cloth, so tests can find it in a screenshot.
  static constexpr Rgba CLOTH{22, 110, 70, 255};

 private:
  void BuildStatic(const TopDownCamera& camera, const std::array<Vector3, 6>& pockets);
  void BuildBallSprites(float radiusPx);
  void DrawBall(const TopDownCamera& camera, const BallManager& balls, int id, Vector2 at, float scale);
  void DrawCue(const TopDownCamera& camera, const CueStickView& cue, float ballRadius);
  void DrawGuide(const TopDownCamera& camera, const AimGuideView& guide);

  Canvas& canvas_;
  SDL_Texture* static_ = nullptr;
  float staticW_ = 0, staticH_ = 0, staticPpm_ = 0, staticCentre_ = 0;
  std::array<Vector3, 6> staticPockets_{};
  std::array<SDL_Texture*, 16> bodies_{};
  std::array<SDL_Texture*, 16> numbers_{};
  SDL_Texture* shine_ = nullptr;
  float spriteRadius_ = 0.0f;
  PotRailView potRail_;
};

// Colour of a ball of the eight-ball set (the stripes share their solid's colour).
Rgba BallColour(int id);

}  // namespace orv::sdl
