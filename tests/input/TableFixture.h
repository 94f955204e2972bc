#pragma once
#include <initializer_list>
#include <memory>
#include <vector>

#include "game/table/BallManager.h"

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

}  // namespace orv::test
