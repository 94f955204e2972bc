#pragma once
#include <array>
#include <vector>

#include "game/core/Enums.h"
#include "game/core/Vector3.h"

namespace orv {

// A short list of ball ids held inline: the search refills these lists every frame it runs, and a
// table never has more than 15 object balls, so no list needs the heap.
class BallIdList {
 public:
  static constexpr int CAPACITY = 15;
  // Appends an id; ids beyond the capacity (more balls than a table holds) are dropped.
  void Add(BallId id) {
    if (count_ < CAPACITY) ids_[static_cast<size_t>(count_++)] = id;
  }
  // Number of ids held.
  int Count() const { return count_; }
  // Empties the list.
  void Clear() { count_ = 0; }
  // Iteration and indexing over the ids in the order they were added.
  const BallId* begin() const { return ids_.data(); }
  const BallId* end() const { return ids_.data() + count_; }
  BallId operator[](int i) const { return ids_[static_cast<size_t>(i)]; }

 private:
  std::array<BallId, CAPACITY> ids_{};
  int count_ = 0;
};

// One candidate shot of the computer: an object ball into one pocket, with the ghost-ball point
// and the balls lying in the way on the two legs of the shot.
struct AIMapCorner {
  BallId ballId = BallId::None;
  int cornerNo = 0;        // index 0..5 into the pocket target points
  Vector3 ballIncidentAt;  // ghost-ball point: the cue ball's centre at contact
  BallIdList allowedballsInWayBeforeHit;
  BallIdList DisallowedballsInWayBeforeHit;
  BallIdList allowedballsInWayAfterHit;
  BallIdList DisallowedballsInWayAfterHit;

  AIMapCorner() = default;
  AIMapCorner(BallId ball, int corner, const Vector3& ghost) : ballId(ball), cornerNo(corner), ballIncidentAt(ghost) {}

  // A ball in the way: "allowed" when it is itself a legal target, before or after the hit.
  void AddAllowedBallInWayBeforeHit(BallId id) { allowedballsInWayBeforeHit.Add(id); }
  void AddAllowedBallInWayAfterHit(BallId id) { allowedballsInWayAfterHit.Add(id); }
  void AddDisAllowedBallInWayBeforeHit(BallId id) { DisallowedballsInWayBeforeHit.Add(id); }
  void AddDisAllowedBallInWayAfterHit(BallId id) { DisallowedballsInWayAfterHit.Add(id); }
  // How many balls each list holds.
  int NumberOfAllowedBallInWayBeforeHit() const { return allowedballsInWayBeforeHit.Count(); }
  int NumberOfAllowedBallInWayAfterHit() const { return allowedballsInWayAfterHit.Count(); }
  int NumberOfDisAllowedBallInWayBeforeHit() const { return DisallowedballsInWayBeforeHit.Count(); }
  int NumberOfDisAllowedBallInWayAfterHit() const { return DisallowedballsInWayAfterHit.Count(); }
  // Empties the four in-the-way lists.
  void Clear() {
    allowedballsInWayBeforeHit.Clear();
    DisallowedballsInWayBeforeHit.Clear();
    allowedballsInWayAfterHit.Clear();
    DisallowedballsInWayAfterHit.Clear();
  }
};

// The candidates of one pocket, in the order they were found (ascending ball id).
struct AIMapCorners {
  std::vector<AIMapCorner> maps;
  // Clears each candidate and empties the list (its storage is kept for the next search).
  void Clear() {
    for (auto& m : maps) m.Clear();
    maps.clear();
  }
};

}  // namespace orv
