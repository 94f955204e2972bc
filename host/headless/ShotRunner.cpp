#include "host/headless/ShotRunner.h"

#include <cstring>

#include "game/core/VectorMath.h"
#include "game/table/TableLayout.h"
#include "game/table/TableSnapshot.h"

namespace orv {
namespace {
// Keeps the receiver's snapshot of a replay.
struct SnapshotCatcher : IShotNetwork {
  std::optional<GameState> complete;
  void OnCueHit(const CueHitInfo&) override {}
  void OnSimulationComplete(const GameState& s) override { complete = s; }
  void OnVARProceed() override {}
  void OnVARDenial(const GameState&) override {}
  void OnVARAck() override {}
};

// Without a list the balls stay as the table made them. With one, all are first taken off, then
// the listed ones put back; an id is used directly as an index into the balls.
void Place(BallManager& bm, const TableSetup& setup) {
  if (!setup.balls) return;
  for (Ball& b : bm.balls) {
    b.pocketed = true;
    b.potComplete = true;
    b.ball.visible = false;
    b.fx.visible = false;
  }
  const float y = TableLayout::Default().ballHeight;
  for (const PlacedBall& p : *setup.balls) {
    Ball& b = bm.balls[static_cast<size_t>(p.id)];
    b.pocketed = false;
    b.potComplete = false;
    b.ball.visible = true;
    b.fx.visible = true;
    b.ball.position = {p.x, y, p.z};
    b.initialPositionBF = b.ball.position;
    b.lastInitialPositionBF = b.ball.position;
  }
}

// Steps until the stroke component has processed the end of the shot.
void RunToEnd(HeadlessTable& t, ShotResult& out, const std::vector<int>& trace, long long maxSteps) {
  while (t.cue.resetDue && out.steps < maxSteps) {
    // Counted before the step, so a ball that gets hidden during it still counts for it.
    for (const Ball& b : t.bm.balls) out.ballSteps += b.ball.visible;
    t.Tick();
    ++out.steps;
    for (int id : trace) {
      const Ball& b = t.bm.balls[static_cast<size_t>(id)];
      out.trace[id].push_back({out.steps, b.ball.position, b.velocity, b.initialAngularVelocity});
    }
  }
  out.ended = !t.cue.resetDue;
}

void Mix(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ULL;
  }
}
// Hashes the bit pattern and not the value, so 0.0 and -0.0 give different digests.
void MixFloat(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Mix(h, &bits, sizeof bits);
}
// The length goes in first, so that the lists {1}, {2} and {1, 2}, {} do not feed the same bytes.
void MixIds(uint64_t& h, const std::vector<BallId>& ids) {
  const auto n = static_cast<uint32_t>(ids.size());
  Mix(h, &n, sizeof n);
  for (BallId id : ids) {
    const auto v = static_cast<int32_t>(id);
    Mix(h, &v, sizeof v);
  }
}
}  // namespace

// The world gets a reference to rec and a callback that reads cueValues through this, so both are
// declared ahead of it, and the table must stay at its address. The cue's parent is moved only
// after Place has settled where the cue ball lies.
HeadlessTable::HeadlessTable(const TableSetup& setup, CueValues values)
    : cueValues(values),
      world(TableLayout::Default(), rec, [this] { return cueValues; }),
      bm(world.table),
      cue(world.cue) {
  rec.isBreak = setup.isBreak;
  Place(bm, setup);
  cue.cueParent.position = bm.CueBall().ball.position;
}

void HeadlessTable::Tick() {
  world.FixedStep();
  world.Sounds().Clear();
}

ShotResult RunShot(const ShotRequest& request) {
  HeadlessTable t(request.table, request.cue);
  t.cue.SpinInput() = request.spin;
  t.cue.SetAimDirection(Normalize(Vector3{request.aim.x, 0.0f, request.aim.z}));
  t.cue.OnShotRelease(request.power);
  ShotResult out;
  out.stroke = t.cue.Stroke();
  RunToEnd(t, out, request.trace, request.maxSteps);
  // A shot cut off by maxSteps takes its snapshot from the balls as they are at that moment.
  out.snapshot = out.ended ? t.cue.myGameState : TakeSnapshot(t.bm, &t.rec);
  out.balls = t.bm.balls;
  out.pockets = t.rec.potReports;
  return out;
}

ShotResult RunReplay(const ReplayRequest& request) {
  HeadlessTable t(request.table);
  t.rec.mode = GameModes::PlayOnline;
  SnapshotCatcher catcher;
  t.cue.SetNetwork(&catcher);
  ShotResult out;
  out.stroke = request.stroke;
  // If Simulate returns false, no step runs: steps stays 0 and ended stays false.
  if (t.cue.Simulate(request.stroke)) RunToEnd(t, out, request.trace, request.maxSteps);
  out.snapshot = catcher.complete ? *catcher.complete : TakeSnapshot(t.bm, &t.rec);
  out.balls = t.bm.balls;
  out.pockets = t.rec.potReports;
  return out;
}

uint64_t DigestOf(const GameState& s) {
  uint64_t h = 1469598103934665603ULL;
  const auto n = static_cast<uint32_t>(s.ballIds.size());
  Mix(h, &n, sizeof n);
  // ballIds, ballPositions and ballRotation are read by the same index, so the last two need at
  // least as many entries as the first.
  for (size_t i = 0; i < s.ballIds.size(); ++i) {
    Mix(h, &s.ballIds[i], sizeof s.ballIds[i]);
    const Vector3& p = s.ballPositions[i];
    const Quaternion& q = s.ballRotation[i];
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) MixFloat(h, v);
  }
  MixIds(h, s.pocketedBalls);
  MixIds(h, s.movedBalls);
  MixIds(h, s.railHitBalls);
  for (const BallContactPair& p : s.ballContactPair) MixIds(h, {p.ballId1, p.ballId2});
  MixIds(h, s.breakData.ballIds);
  const unsigned char flag = s.ballAssignedInThisTurn ? 1 : 0;
  Mix(h, &flag, 1);
  return h;
}

}  // namespace orv
