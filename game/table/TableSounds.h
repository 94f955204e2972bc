#pragma once
#include <cstddef>
#include <vector>

#include "game/platform/Audio.h"

namespace orv {

// A sound the table asked for during a step: the host plays it after the step.
struct TableSoundEvent {
  SoundId id = SoundId::BallToBall;
  float volume = 0.0f;  // 0..1, before the player's effects volume
  bool operator==(const TableSoundEvent&) const = default;
};

// The sounds a table emitted since the host last drained it, in the order emitted. Bounded: a host
// that never drains (a headless run) keeps the first LIMIT and loses the rest, never memory.
class TableSoundQueue {
 public:
  static constexpr size_t LIMIT = 256;

  TableSoundQueue() { events_.reserve(LIMIT); }

  // Out of line: the ball's step stays small for the common step that makes no sound.
  void Push(SoundId id, float volume);
  const std::vector<TableSoundEvent>& Pending() const { return events_; }
  // Hands every pending event to play in order, then forgets them.
  template <class Play>
  void Drain(Play&& play) {
    for (const TableSoundEvent& e : events_) play(e);
    events_.clear();
  }
  void Clear() { events_.clear(); }

 private:
  std::vector<TableSoundEvent> events_;
};

}  // namespace orv
