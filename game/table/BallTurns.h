#pragma once
#include <cstddef>

#include "game/core/Quaternion.h"
#include "game/core/Vector3.h"

namespace orv {

class BallManager;

// Turns a drawn ball's rotation once by rates * dt (rad/s about the combined axis of the rates,
// seconds): rotation = normalise(turn * rotation). Zero rates leave it as it is.
void TurnBall(Quaternion& rotation, const Vector3& rates, float dt);

// Queues ball i's turn by rates for ApplyQueuedTurns (applying the queue first should the ball
// already have one waiting, so that its turns keep their order).
void QueueTurn(BallManager& manager, size_t i, const Vector3& rates, float dt);

// Applies the turns that the balls' steps of one table step queued (a ball's rotation is read by
// nothing in the step itself), four balls at a time, with the same bits as TurnBall one by one.
void ApplyQueuedTurns(BallManager& manager, float dt);

}  // namespace orv
