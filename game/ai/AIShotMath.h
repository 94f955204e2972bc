#pragma once
#include "game/core/Vector3.h"

// Small formulas of the computer's turn, kept apart so they can be checked on their own.
namespace orv {

// Signed angle in degrees about the up axis from one direction to another, measured in the
// horizontal plane; positive turns from +z toward +x, the sense in which the cue's yaw grows.
float SignedYawAngle(const Vector3& from, const Vector3& to);

// Stroke power 0..1 for an object ball at distance (metres) from the cue ball and a hit of the
// given fullness (0 thinnest cut .. 1 full): longer and fuller shots are hit harder, never below
// 0.3; fullness above 0.9 counts as 0.9.
float AIShotPower(float distance, float fullness);

// Whether a ball at this position can be played into a middle pocket.
bool MiddleCornerTest(const Vector3& position);

// The bank aim of level 2: a point on a cushion line halfway between the cue pivot and the ghost
// point, on an end cushion when endCushion is set, else on a long cushion; on the ghost point's
// side of the object ball.
Vector3 BankTarget(const Vector3& pivot, const Vector3& ghost, const Vector3& objectBall, bool endCushion);

}  // namespace orv
