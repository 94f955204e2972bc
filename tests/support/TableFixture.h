#pragma once
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "game/core/VectorMath.h"
#include "game/table/BallManager.h"
#include "game/table/CollisionDetection.h"
#include "game/table/TableLayout.h"
#include "host/headless/MatchRecorder.h"

namespace orv::test {

inline constexpr float BALL_Y = 0.75f;

struct Placed {
  BallId id;
  float x, z;
};

// A 16-ball table with the named balls placed; every other ball stands far off and is potted.
inline std::unique_ptr<BallManager> MakeTable(std::initializer_list<Placed> placed) {
  std::vector<BallSetup> setups(BALL_COUNT);
  for (int i = 0; i < BALL_COUNT; ++i) setups[i].position = {0.0f, -5.0f, 10.0f + static_cast<float>(i)};
  for (const Placed& p : placed) setups[ToInt(p.id)].position = {p.x, BALL_Y, p.z};
  auto table = std::make_unique<BallManager>(setups);
  for (Ball& b : table->balls) b.pocketed = b.Position().y < 0.0f;
  return table;
}

// Puts ball id on the table at (x, z), on the cloth and still there since the last step.
inline void PutBall(BallManager& bm, int id, float x, float z) {
  Ball& b = bm.balls[static_cast<size_t>(id)];
  b.pocketed = false;
  b.potComplete = false;
  b.ball.visible = true;
  b.ball.position = {x, TableLayout::Default().ballHeight, z};
  b.initialPositionBF = b.lastInitialPositionBF = b.ball.position;
}

// Takes every ball off the table except the listed ones, which are put at (x, z).
inline void PutOnly(BallManager& bm, std::initializer_list<std::pair<int, Vector2>> placed) {
  for (Ball& b : bm.balls) {
    b.pocketed = true;
    b.potComplete = true;
    b.ball.visible = false;
  }
  for (const auto& [id, p] : placed) PutBall(bm, id, p.x, p.y);
}

// A table on the shipped layout with a recorder in the match controller's place.
struct Table {
  MatchRecorder rec;
  BallManager bm{TableLayout::Default(), &rec};
  StepInput input;  // what every step is given

  float Y() const { return TableLayout::Default().ballHeight; }
  Ball& operator[](int id) { return bm.balls[static_cast<size_t>(id)]; }

  void Only(std::initializer_list<std::pair<int, Vector2>> placed) { PutOnly(bm, placed); }
  void Put(int id, float x, float z) { PutBall(bm, id, x, z); }
  // Sets a ball rolling and predicts its first contact, as the stroke does.
  void Roll(int id, Vector3 velocity, Vector3 spin = {}) {
    Ball& b = (*this)[id];
    b.velocity = velocity;
    b.initialAngularVelocity = spin;
    b.OnHit();
  }
  bool AtRest() const {
    for (const Ball& b : bm.balls) {
      if (!b.ball.visible && b.potComplete) continue;
      if (b.pocketed && b.id != BallId::CueBall) continue;
      if (!IsZero(b.velocity)) return false;
    }
    return true;
  }
  // Steps until every ball rests (or maxSteps); returns the steps run.
  int RunToRest(int maxSteps = 40000) {
    int n = 0;
    while (n < maxSteps) {
      StepTable(bm, input);
      ++n;
      if (AtRest()) break;
    }
    return n;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) StepTable(bm, input);
  }
};

}  // namespace orv::test
