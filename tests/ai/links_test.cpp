// The computer wired to the real match controller and aim guide.
#include <gtest/gtest.h>

#include "game/ai/AIOpponent.h"
#include "game/ai/AIShotMath.h"
#include "game/core/GameInput.h"
#include "game/core/VectorMath.h"
#include "game/match/GameManager.h"
#include "game/match/MatchBindings.h"
#include "game/shot/RayManager.h"
#include "game/table/BallManager.h"
#include "tests/ai/AITestTable.h"

namespace orv {
namespace {

class MatchGuideContext : public IAimGuideContext {
 public:
  explicit MatchGuideContext(GameManager& gm) : gm_(gm) {}
  bool ShotRunning() const override { return false; }
  float AimValue() const override { return 0.3f; }
  AimGuideRules Rules() const override { return GuideRulesOf(gm_); }

 private:
  GameManager& gm_;
};

TEST(AILinks, AfterThePersonsFoulTheComputerPlaysFromWhereTheCueBallLies) {
  GameInput::Reset();
  std::vector<BallSetup> setups(16);
  for (auto& s : setups) s.position = {0.0f, 0.0f, 5.0f};
  BallManager table(setups);
  for (size_t i = 1; i < 16; ++i) table.balls[i].pocketed = true;
  table.balls[0].ball.position = {0.1f, 0.0f, -0.4f};  // where the person's shot left it
  table.balls[1].ball.position = {0.25f, 0.0f, 0.5f};
  table.balls[1].pocketed = false;
  Transform cueParent;
  cueParent.position = table.balls[0].Position();

  GameManager gm;
  gm.GameMode = GameModes::PlayOnline;
  gm.AIEnabled = true;
  gm.Init();
  gm.OnTurnStart(Players::PlayerOne);
  MatchGuideContext context(gm);
  RayManager guide(table, cueParent, context);
  AIOpponent opponent(gm, guide, table, cueParent, aitest::TestPassage(), AIOpponent::Services{});
  AIInput& ai = opponent.Input();
  ai.skipWaits = true;
  float power = -1.0f;
  ai.OnStroke.Subscribe([&](float p) { power = p; });

  // The person's break touches nothing: a foul, the turn and ball in hand pass to the computer.
  gm.OnTurnEnd(Players::PlayerOne, false);
  ASSERT_EQ(gm.CurrentTurn(), Players::PlayerTwo);
  EXPECT_TRUE(GameInput::MoveCueBall);
  for (int frame = 0; frame < 20 && power < 0; ++frame) {
    guide.Update();
    opponent.Update();
  }
  ASSERT_GE(power, 0.0f);
  // Not placed by hand: the cue ball is where it stopped, and the guide sees the chosen ball.
  EXPECT_EQ(table.balls[0].Position(), (Vector3{0.1f, 0.0f, -0.4f}));
  EXPECT_EQ(guide.predictedBallId, BallId::Ball1);
  const Vector3 toGhost = ai.shortestDistanceMap->ballIncidentAt - table.balls[0].Position();
  EXPECT_NEAR(ai.CueYaw(), YawOf(toGhost), 1e-3f);
  const float d = (table.balls[1].Position() - table.balls[0].Position()).Magnitude();
  EXPECT_FLOAT_EQ(power, AIShotPower(d, guide.axis2normalized));
  GameInput::Reset();
}

}  // namespace
}  // namespace orv
