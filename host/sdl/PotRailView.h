#pragma once
#include <bitset>
#include <vector>

#include "game/core/Enums.h"

namespace orv {
class BallManager;
}

namespace orv::sdl {

// The pot rail beside the table: balls that have dropped line up in the order they went down.
// A ball that reaches the rail rolls in from the rail's entrance to the next free place; a ball
// that comes back to the table (the cue ball after a pot, every ball after a re-rack) leaves it.
// Only balls seen on the table since the last Clear go on the rail: a ball that was never on this
// table (the tutorial's table holds two balls) is not shown there.
class PotRailView {
 public:
  struct Entry {
    BallId id = BallId::None;
    float position = 0.0f;  // place along the rail in ball diameters from its closed end
    float target = 0.0f;    // the place the ball rolls to
    float rolled = 0.0f;    // distance rolled in diameters, turns the drawn ball
  };

  // Follows the balls once a frame; dt in seconds.
  void Update(const BallManager& balls, float dt);
  const std::vector<Entry>& Entries() const { return entries_; }
  void Clear() {
    entries_.clear();
    seen_.reset();
  }

  static constexpr float ROLL_SPEED = 9.0f;    // diameters a second
  static constexpr float ENTRANCE = 15.5f;     // the far end of the rail, in diameters

 private:
  std::vector<Entry> entries_;
  std::bitset<64> seen_;
};

// Whether a ball is on its way under the table or off it: it belongs on the pot rail.
bool IsOnPotRail(const BallManager& balls, BallId id);

}  // namespace orv::sdl
