// The table's one owner: tables share nothing, a saved table steps on like the original, and the
// step's sounds wait in the table's queue for the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "game/core/VectorMath.h"
#include "host/headless/ShotSet.h"
#include "tests/shot/ShotFixture.h"

namespace orv::test {
namespace {

// The bits of every ball's simulated state.
std::vector<uint32_t> Fingerprint(const BallManager& bm) {
  std::vector<uint32_t> out;
  auto put = [&out](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    out.push_back(bits);
  };
  for (const Ball& b : bm.balls) {
    for (const Vector3& v : {b.ball.position, b.velocity, b.initialAngularVelocity, b.initialPositionBF,
                             b.lastInitialPositionBF, b.hitAt})
      for (float f : {v.x, v.y, v.z}) put(f);
    for (float f : {b.ball.rotation.x, b.ball.rotation.y, b.ball.rotation.z, b.ball.rotation.w}) put(f);
    out.push_back(static_cast<uint32_t>(b.pocketed) | static_cast<uint32_t>(b.ball.visible) << 1 |
                  static_cast<uint32_t>(b.useBackspinHack) << 2 | static_cast<uint32_t>(b.currentPocket) << 8 |
                  static_cast<uint32_t>(b.nextBallId) << 16);
  }
  return out;
}

// A drawn stroke on a nearly full hit: the draw-and-follow boost takes hold.
ShotRequest DrawnFullHit() {
  ShotRequest r;
  r.table.balls = std::vector<PlacedBall>{{0, 0.0f, -0.3f}, {5, 0.0005f, 0.0f}};
  r.aim = {0.0f, 0.0f, 1.0f};
  r.power = 0.65f;
  r.spin = {0.0f, -1.0f};
  r.cue = SET_STARTER_CUE;
  return r;
}

// One table of the fixed set, struck or replayed, keeping what every fixed step left.
struct Played {
  explicit Played(const ShotRequest& r) : t(r.table, r.cue) { t.cue.SetNetwork(&net); }
  void Strike(const ShotRequest& r) {
    t.cue.SpinInput() = r.spin;
    t.cue.SetAimDirection(Normalize(Vector3{r.aim.x, 0.0f, r.aim.z}));
    t.cue.OnShotRelease(r.power);
  }
  void Replay(const CueHitInfo& stroke) {
    t.rec.mode = GameModes::PlayOnline;
    ASSERT_TRUE(t.cue.Simulate(stroke));
  }
  bool Running() const { return t.cue.resetDue && states.size() < 20000; }
  void Step() {
    t.world.FixedStep();
    states.push_back(Fingerprint(t.bm));
    sounds.emplace_back();
    t.world.Sounds().Drain([this](const TableSoundEvent& e) { sounds.back().push_back(e); });
    boosted = boosted || t.bm.CueBall().useBackspinHack;
  }
  void RunToEnd() {
    while (Running()) Step();
  }

  HeadlessTable t;
  FakeNetwork net;
  std::vector<std::vector<uint32_t>> states;
  std::vector<std::vector<TableSoundEvent>> sounds;
  bool boosted = false;  // the draw-and-follow boost, which reads the stroke's spin, took hold
};

// A break with side and top spin struck on one table while another replays a drawn full-ball hit
// (a stroke received online), one step each in turn: each table steps exactly as it does alone.
// Had the tables shared the replay flag, the spin input or the ball in hand, one would differ.
TEST(TableWorld, TwoTablesInOneProcessStepAsEachDoesAlone) {
  const ShotRequest brk = FixedShotSet()[2].request;  // a break with side and top spin
  ASSERT_TRUE(brk.table.isBreak && brk.spin.x != 0.0f);
  const ShotRequest draw = DrawnFullHit();
  const CueHitInfo drawStroke = RunShot(draw).stroke;

  Played aloneA(brk), aloneB(draw);
  aloneA.Strike(brk);
  aloneA.RunToEnd();
  aloneB.Replay(drawStroke);
  aloneB.RunToEnd();
  ASSERT_FALSE(aloneA.t.cue.resetDue);
  ASSERT_FALSE(aloneB.t.cue.resetDue);
  ASSERT_TRUE(aloneB.boosted);

  Played a(brk), b(draw);
  a.Strike(brk);
  b.Replay(drawStroke);
  while (a.Running() || b.Running()) {
    if (a.Running()) a.Step();
    if (b.Running()) b.Step();
  }
  ASSERT_EQ(a.states.size(), aloneA.states.size());
  ASSERT_EQ(b.states.size(), aloneB.states.size());
  for (size_t i = 0; i < a.states.size(); ++i) {
    ASSERT_EQ(a.states[i], aloneA.states[i]) << "break, step " << i;
    ASSERT_EQ(a.sounds[i], aloneA.sounds[i]) << "break, step " << i;
  }
  for (size_t i = 0; i < b.states.size(); ++i) {
    ASSERT_EQ(b.states[i], aloneB.states[i]) << "replay, step " << i;
    ASSERT_EQ(b.sounds[i], aloneB.sounds[i]) << "replay, step " << i;
  }
  // The struck table judged its shot; the replaying one sent its snapshot and waits for a verdict.
  EXPECT_EQ(a.t.rec.turnEnds.size(), 1u);
  EXPECT_TRUE(a.net.simulationComplete.empty());
  EXPECT_TRUE(b.t.rec.turnEnds.empty());
  ASSERT_EQ(b.net.simulationComplete.size(), 1u);
  EXPECT_EQ(DigestOf(b.net.simulationComplete[0]), DigestOf(aloneB.net.simulationComplete[0]));
  EXPECT_EQ(a.t.rec.contactPairs, aloneA.t.rec.contactPairs);
  EXPECT_EQ(a.t.rec.potReports, aloneA.t.rec.potReports);
}

// The server's use: strokes re-simulated on several threads at once, each on its own table, leave
// the tables a replay alone leaves (the step touches nothing shared).
TEST(TableWorld, ReplaysOnSeveralThreadsAtOnceMatchReplaysAlone) {
  std::vector<ReplayRequest> replays;
  std::vector<uint64_t> alone;
  for (const NamedShot& s : FixedShotSet()) {
    ReplayRequest r;
    r.table = s.request.table;
    r.stroke = RunShot(s.request).stroke;
    alone.push_back(DigestOf(RunReplay(r).snapshot));
    replays.push_back(std::move(r));
  }
  constexpr size_t THREADS = 4;
  std::vector<std::vector<uint64_t>> digests(THREADS, std::vector<uint64_t>(replays.size()));
  std::vector<std::thread> workers;
  for (size_t w = 0; w < THREADS; ++w) {
    workers.emplace_back([&, w] {
      // Each worker starts at another shot, so different shots run side by side.
      for (size_t k = 0; k < replays.size(); ++k) {
        const size_t i = (k + w * 7) % replays.size();
        digests[w][i] = DigestOf(RunReplay(replays[i]).snapshot);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  for (size_t w = 0; w < THREADS; ++w) EXPECT_EQ(digests[w], alone) << "worker " << w;
}

// Saved in the middle of the break, with balls in flight and contacts predicted, a table goes on
// bit for bit alike in another table and in itself, rewound.
TEST(TableWorld, ASavedTableStepsOnBitForBitLikeTheOriginal) {
  const ShotRequest brk = FullPowerBreak();
  Played original(brk);
  original.Strike(brk);
  for (int i = 0; i < 150; ++i) original.Step();
  const TableWorld::State saved = original.t.world.Save();
  const MatchRecorder recAtSave = original.t.rec;

  Played copy(ShotRequest{});
  copy.t.rec = recAtSave;
  ASSERT_TRUE(copy.t.world.Restore(saved));
  EXPECT_EQ(Fingerprint(copy.t.bm), original.states.back());
  while (original.Running()) {
    original.Step();
    copy.Step();
    ASSERT_EQ(copy.states.back(), original.states.back()) << "step " << original.states.size();
  }
  EXPECT_FALSE(copy.t.cue.resetDue);
  EXPECT_EQ(DigestOf(copy.t.cue.myGameState), DigestOf(original.t.cue.myGameState));
  EXPECT_EQ(copy.t.rec.potReports, original.t.rec.potReports);

  // Rewound to the saved step, the original plays the rest of the shot again to the same table.
  const uint64_t ended = DigestOf(original.t.cue.myGameState);
  original.t.rec = recAtSave;
  ASSERT_TRUE(original.t.world.Restore(saved));
  original.states.resize(150);
  original.RunToEnd();
  EXPECT_EQ(DigestOf(original.t.cue.myGameState), ended);

  // A state of another table size is refused and changes nothing.
  TableWorld::State small = saved;
  small.balls.resize(3);
  const std::vector<uint32_t> before = Fingerprint(copy.t.bm);
  EXPECT_FALSE(copy.t.world.Restore(small));
  EXPECT_EQ(Fingerprint(copy.t.bm), before);
}

struct RecordingAudio : IAudio {
  int played = 0;
  void PlaySfx(SoundId, float) override { ++played; }
};

// The step plays nothing itself: the stroke and every contact, cushion and drop wait in the
// table's queue, in the order they happened, for the host to play after the step.
TEST(TableWorld, TheStepQueuesItsSoundsForTheHost) {
  RecordingAudio audio;
  SetAudio(&audio);
  const ShotRequest brk = FullPowerBreak();
  HeadlessTable t(brk.table, brk.cue);
  t.cue.SetAimDirection({0, 0, 1});
  t.cue.OnShotRelease(1.0f);
  ASSERT_EQ(t.world.Sounds().Pending().size(), 1u);
  EXPECT_EQ(t.world.Sounds().Pending()[0], (TableSoundEvent{SoundId::StrokeStrong, 1.0f}));
  std::vector<TableSoundEvent> heard;
  for (int steps = 0; t.cue.resetDue && steps < 20000; ++steps) {
    t.world.FixedStep();
    t.world.Sounds().Drain([&heard](const TableSoundEvent& e) { heard.push_back(e); });
  }
  SetAudio(nullptr);
  EXPECT_EQ(audio.played, 0);
  EXPECT_TRUE(t.world.Sounds().Pending().empty());
  auto count = [&heard](SoundId id) {
    return std::count_if(heard.begin(), heard.end(), [id](const TableSoundEvent& e) { return e.id == id; });
  };
  // One knock per reported contact and per drop; every volume a fraction.
  EXPECT_EQ(count(SoundId::BallToBall), static_cast<long>(t.rec.contactPairs.size()));
  EXPECT_EQ(count(SoundId::PocketDrop), static_cast<long>(t.rec.potReports.size()));
  EXPECT_GT(count(SoundId::Cushion), 0);
  for (const TableSoundEvent& e : heard) EXPECT_TRUE(e.volume > 0.0f && e.volume <= 1.0f);

}

// A host that never drains loses the latest sounds, never memory.
TEST(TableSoundQueue, KeepsTheFirstSoundsUpToItsLimit) {
  TableSoundQueue q;
  for (size_t i = 0; i < TableSoundQueue::LIMIT + 10; ++i) q.Push(SoundId::Cushion, static_cast<float>(i) / 1000.0f);
  ASSERT_EQ(q.Pending().size(), TableSoundQueue::LIMIT);
  EXPECT_EQ(q.Pending().back().volume, static_cast<float>(TableSoundQueue::LIMIT - 1) / 1000.0f);
  q.Clear();
  q.Push(SoundId::PocketDrop, 1.0f);
  EXPECT_EQ(q.Pending().size(), 1u);
}

}  // namespace
}  // namespace orv::test
