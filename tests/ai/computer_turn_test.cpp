// A computer turn end to end on the loop's clock: the match controller hands the turn over after
// the person's foul, the computer waits, searches and turns the cue, the stick plays the release
// and the stroke component strikes at the computer's top speed; the table runs to rest and the
// referee judges the shot. The turn clock runs meanwhile.
#include <gtest/gtest.h>

#include "game/ai/AIOpponent.h"
#include "game/core/GameInput.h"
#include "game/core/VectorMath.h"
#include "game/match/GameManager.h"
#include "game/platform/FixedStep.h"
#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"
#include "game/shot/CueController.h"
#include "game/match/MatchBindings.h"
#include "game/shot/RayManager.h"
#include "game/shot/StickBehaviour.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/ScriptedPointer.h"
#include "host/headless/TopDownCamera.h"

namespace orv {
namespace {

class GuideContext : public IAimGuideContext {
 public:
  GuideContext(GameManager& gm, const CueController& cue) : gm_(gm), cue_(cue) {}
  bool ShotRunning() const override { return cue_.resetDue; }
  float AimValue() const override { return 0.4f; }
  AimGuideRules Rules() const override { return GuideRulesOf(gm_); }

 private:
  GameManager& gm_;
  const CueController& cue_;
};

struct QuietLog : ILog {
  void Info(std::string_view) override {}
  void Error(std::string_view) override {}
};

TEST(ComputerTurn, FromThePersonsFoulToTheJudgedStroke) {
  QuietLog log;
  SetLog(&log);
  MemorySettingsStore settings;
  SetSettingsStore(&settings);
  GameInput::Reset();

  GameManager gm;
  gm.GameMode = GameModes::PlayOnline;
  gm.AIEnabled = true;
  const TableLayout& layout = TableLayout::Default();
  const float personsForce = 2.5f;  // the person's cue: the computer's stroke must not use it
  TableWorld world(layout, gm, [&] { return CueValues{personsForce, 1.0f}; });
  BallManager& table = world.table;
  CueController& cue = world.cue;
  // Only the cue ball and ball 3 are on the table, with a clear shot into a corner.
  for (Ball& b : table.balls) {
    if (b.id == BallId::CueBall || b.id == BallId::Ball3) continue;
    b.pocketed = b.potComplete = true;
    b.ball.visible = false;
  }
  const float y = layout.ballHeight;
  const Vector3 cueStart{0.1f, y, -0.3f};
  table.CueBall().ball.position = cueStart;
  table[BallId::Ball3].ball.position = {0.3f, y, 0.7f};
  for (Ball& b : table.balls) b.initialPositionBF = b.lastInitialPositionBF = b.ball.position;

  GuideContext context(gm, cue);
  RayManager guide(table, cue.cueParent, context);
  ManualClock clock;
  ScriptedPointer pointer;
  TopDownCamera camera = TopDownCamera::FitTable(1080, 1920);
  StickBehaviour stick(cue.cueParent, table, gm, nullptr, &clock, &pointer, &camera);
  stick.OnShotRelease.Subscribe([&](float p) { cue.OnShotRelease(p); });
  AIOpponent::Services services;
  services.clock = &clock;
  services.seed = 9;
  AIOpponent computer(gm, guide, table, cue.cueParent, layout.PocketTargets(), services);
  double strokeAt = -1.0;
  float power = -1.0f;
  computer.Input().OnStroke.Subscribe([&](float p) {
    strokeAt = clock.Now();
    power = p;
  });

  gm.Init();
  gm.SetNames("You", "Computer");
  gm.OnTurnStart(Players::PlayerOne);
  cue.cueParent.position = table.CueBall().Position();
  gm.OnTurnEnd(Players::PlayerOne, false);  // the person's shot touched nothing: a foul
  ASSERT_EQ(gm.CurrentTurn(), Players::PlayerTwo);
  ASSERT_TRUE(GameInput::MoveCueBall);

  // Frames of 20 ms, four fixed steps each, then the per-frame updates in the loop's order.
  const float frame = 0.02f;
  bool struck = false;
  Vector3 strokeVelocity;
  float clockAtStroke = -1.0f;
  int judged = 0;
  gm.OnTurnEndAction.Subscribe([&](Players) { ++judged; });
  for (int i = 0; i < 3000 && judged == 0; ++i) {
    clock.Tick(frame);
    for (int s = 0; s < 4; ++s) world.FixedStep({GameInput::MoveCueBall});
    guide.Update();
    stick.Update();
    computer.Update();
    if (!struck && cue.isHit) {
      struck = true;
      strokeVelocity = table.CueBall().velocity;
      clockAtStroke = gm.GetTimeElapsed();
      // Played from where the foul left it: never placed by hand.
      EXPECT_EQ(table.CueBall().Position(), cueStart);
    }
  }
  ASSERT_TRUE(struck);
  // Two seconds of thought, one to two of rotation and one to four of pause.
  EXPECT_GE(strokeAt, 4.0);
  EXPECT_LT(strokeAt, 8.1);
  // The release reaches the stroke: the computer's top speed, not the person's cue.
  EXPECT_NEAR(strokeVelocity.Magnitude(), ASSISTED_TOP_SPEED * power, 1e-3f);
  EXPECT_FALSE(GameInput::MoveCueBall);  // ball in hand ended with the stroke
  // The turn clock ran during the computer's turn and stopped at the stroke.
  EXPECT_GT(clockAtStroke, 4.0f);
  EXPECT_LT(clockAtStroke, 40.0f);
  EXPECT_EQ(judged, 1);
  GameInput::Reset();
  SetSettingsStore(nullptr);
  SetLog(nullptr);
}

}  // namespace
}  // namespace orv
