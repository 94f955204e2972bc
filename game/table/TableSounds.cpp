/*
 * Appends sounds until the queue holds LIMIT, then drops newcomers.
 */
#include "game/table/TableSounds.h"

namespace orv {

void TableSoundQueue::Push(SoundId id, float volume) {
  if (events_.size() < LIMIT) events_.push_back({id, volume});
}

}  // namespace orv
