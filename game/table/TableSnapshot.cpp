/*
 * Carries the state at the end of a shot from one table to another. TakeSnapshot rounds the table
 * in place and copies it out together with the shot record; ApplySnapshot runs ValidateSnapshot
 * first, then overwrites the balls and finally the controller's record. Ball ids serve as indexes
 * into the manager's ball list throughout, which is why validation checks their range before
 * anything is written.
 */
#include "game/table/TableSnapshot.h"

#include <cmath>

#include "game/core/Rounding.h"
#include "game/table/BallManager.h"
#include "game/table/IMatchReports.h"

namespace orv {
namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// The lower bound is tested first because a negative id would turn into a huge size_t in the
// second comparison.
bool OnList(const BallManager& m, BallId id) {
  return static_cast<int>(id) >= 0 && static_cast<size_t>(id) < m.balls.size();
}
}  // namespace

GameState TakeSnapshot(BallManager& manager, const IMatchReports* reports) {
  GameState state;
  for (Ball& b : manager.balls) {
    // Rounding comes before the pocketed test, so potted balls are rounded as well. The result is
    // written back, so this table plays on from the values it hands out: 0.12346 becomes 0.1235 in
    // both.
    b.ball.position = R4(b.ball.position);
    b.initialPositionBF = R4(b.initialPositionBF);
    b.lastInitialPositionBF = R4(b.lastInitialPositionBF);
    if (b.pocketed) continue;
    state.ballIds.push_back(static_cast<int32_t>(b.id));
    state.ballPositions.push_back(b.ball.position);
    state.ballRotation.push_back(b.ball.rotation);
  }
  // Copies, not the controller's own lists: a reset of the shot record must not empty a snapshot
  // that has not been sent yet.
  if (reports) {
    state.pocketedBalls = reports->ShotPocketedBalls();
    state.movedBalls = reports->ShotMovedBalls();
    state.railHitBalls = reports->ShotRailHitBalls();
    state.ballContactPair = reports->ShotBallContactPairs();
    state.breakData = reports->GetBreakData();
    state.ballAssignedInThisTurn = reports->AssignedBallInThisTurn();
  }
  return state;
}

std::string ValidateSnapshot(const BallManager& manager, const GameState& state) {
  // Must come first: the loop below reads all three lists with one index.
  if (state.ballPositions.size() != state.ballIds.size() || state.ballRotation.size() != state.ballIds.size())
    return "snapshot lists of ids, positions and rotations differ in length";
  std::vector<bool> seen(manager.balls.size(), false);
  for (size_t i = 0; i < state.ballIds.size(); ++i) {
    const int id = state.ballIds[i];
    if (id < 0 || static_cast<size_t>(id) >= manager.balls.size())
      return "snapshot names ball " + std::to_string(id) + ", which is not on this table";
    if (seen[static_cast<size_t>(id)]) return "snapshot lists ball " + std::to_string(id) + " twice";
    seen[static_cast<size_t>(id)] = true;
    if (!Finite(state.ballPositions[i]) || !Finite(state.ballRotation[i]))
      return "snapshot holds a position or rotation that is not a finite number";
  }
  for (BallId id : state.pocketedBalls)
    if (!OnList(manager, id)) return "snapshot pots ball " + std::to_string(static_cast<int>(id)) + ", which is not on this table";
  for (const auto* list : {&state.movedBalls, &state.railHitBalls, &state.breakData.ballIds})
    for (BallId id : *list)
      if (!OnList(manager, id)) return "snapshot names ball " + std::to_string(static_cast<int>(id)) + ", which is not on this table";
  for (const BallContactPair& p : state.ballContactPair)
    if (!OnList(manager, p.ballId1) || !OnList(manager, p.ballId2)) return "snapshot holds a contact of a ball not on this table";
  return {};
}

std::string ApplySnapshot(BallManager& manager, const GameState& state, IMatchReports* reports) {
  std::string error = ValidateSnapshot(manager, state);
  if (!error.empty()) return error;
  // Only listed balls are reset here; a ball in neither this list nor pocketedBalls, such as one
  // potted in an earlier shot, keeps its state.
  for (size_t i = 0; i < state.ballIds.size(); ++i) {
    Ball& b = manager.balls[static_cast<size_t>(state.ballIds[i])];
    b.ball.visible = true;
    b.fx.visible = true;
    b.velocity = Vector3::Zero();
    b.angularVelocity = Vector3::Zero();
    b.initialAngularVelocity = Vector3::Zero();
    b.pocketed = false;
    b.potComplete = false;
    b.crossedEdge = false;
    b.onPotRail = false;
    b.gravity = false;
    b.gravityStartTime = 0.0f;
    b.currentPocket = PocketId::None;
    b.nextBallId = BallId::None;
    b.ball.position = state.ballPositions[i];
    b.ball.rotation = state.ballRotation[i];
    b.initialPositionBF = b.ball.position;
    b.lastInitialPositionBF = b.ball.position;
  }
  // Runs after the loop above, so a ball named in both lists ends up potted.
  for (BallId id : state.pocketedBalls) {
    // A potted cue ball is not put on the pot rail; it keeps whatever the first loop gave it.
    if (id == BallId::CueBall) continue;
    Ball& b = manager[id];
    b.pocketed = true;
    b.onPotRail = true;
    b.potComplete = true;
    b.ball.visible = false;
    b.fx.visible = false;
  }
  if (reports) {
    reports->OverrideTurnInfo();
    if (state.ballAssignedInThisTurn) reports->UndoBallTypeAssignment();
    // The cue ball is reported here, though the loop above skips it. The pocket is None because a
    // snapshot does not record which pocket took a ball.
    for (BallId id : state.pocketedBalls) reports->OnPocketed(id, PocketId::None);
    reports->OverrideMovedRailContactPairBalls(state.movedBalls, state.railHitBalls, state.ballContactPair,
                                               state.breakData);
  }
  return {};
}

}  // namespace orv
