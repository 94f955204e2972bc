#include "game/ai/AIMatchRunner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/ai/AISeat.h"
#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/shot/CueController.h"
#include "game/match/MatchBindings.h"
#include "game/shot/RayManager.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"
#include "game/table/TableSnapshot.h"

namespace orv {
namespace {

constexpr float AI_TOP_SPEED = 3.5f;       // the computer's strokes ignore the cue's force
constexpr float OVERLAP_TOLERANCE = 1e-4f;  // metres; positions are rounded to 1e-4 at rest
constexpr float CUSHION_TOLERANCE = 1e-3f;  // metres a resting ball may press into a cushion
constexpr int FRAMES_PER_TURN = 200;        // a turn with waits skipped takes a handful of frames

class GuideContext : public IAimGuideContext {
 public:
  GuideContext(GameManager& gm, const CueController& cue) : gm_(gm), cue_(cue) {}
  bool ShotRunning() const override { return cue_.resetDue; }
  float AimValue() const override { return 0.5f; }
  AimGuideRules Rules() const override { return GuideRulesOf(gm_); }

 private:
  GameManager& gm_;
  const CueController& cue_;
};

std::string Name(int shot) { return "shot " + std::to_string(shot) + ": "; }

// The resting table: on the open table every ball inside the cushion lines, and no two balls
// overlapping after the overlap pass. A cue ball just put back from a pocket is left out of the
// overlap test: the overlap pass pushes it free at the next stroke's first step.
void CheckRestingTable(const BallManager& table, int shot, bool cueWasPutBack, std::vector<std::string>& breaches) {
  const auto& balls = table.balls;
  for (const Ball& b : balls) {
    if (b.pocketed || !b.ball.visible || b.currentPocket != PocketId::None) continue;
    const Vector3& p = b.Position();
    if (std::fabs(p.x) + b.radius > HALF_BREATH + CUSHION_TOLERANCE ||
        std::fabs(p.z) + b.radius > HALF_LENGTH + CUSHION_TOLERANCE) {
      breaches.push_back(Name(shot) + "ball " + std::to_string(ToInt(b.id)) + " rests outside the cushion lines at (" +
                         ShortestFloat(p.x) + ", " + ShortestFloat(p.z) + ")");
    }
  }
  for (size_t i = cueWasPutBack ? 1 : 0; i < balls.size(); ++i) {
    if (balls[i].pocketed || !balls[i].ball.visible) continue;
    for (size_t j = i + 1; j < balls.size(); ++j) {
      if (balls[j].pocketed || !balls[j].ball.visible) continue;
      const float d = Distance(balls[i].Position(), balls[j].Position());
      if (d < balls[i].radius + balls[j].radius - OVERLAP_TOLERANCE) {
        breaches.push_back(Name(shot) + "balls " + std::to_string(i) + " and " + std::to_string(j) +
                           " overlap at rest (centres " + ShortestFloat(d) + " apart)");
      }
    }
  }
}

// The snapshot against the table and the referee's record of the same shot.
void CheckSnapshot(const GameState& state, const BallManager& table, const GameManager& gm,
                   const std::vector<bool>& pocketedBefore, int shot, std::vector<std::string>& breaches) {
  std::vector<int32_t> onTable;
  for (const Ball& b : table.balls)
    if (!b.pocketed) onTable.push_back(ToInt(b.id));
  if (state.ballIds != onTable) breaches.push_back(Name(shot) + "the snapshot's balls are not the balls on the table");
  if (state.pocketedBalls != gm.ShotPocketedBalls() || state.movedBalls != gm.ShotMovedBalls() ||
      state.railHitBalls != gm.ShotRailHitBalls() || state.ballContactPair != gm.ShotBallContactPairs()) {
    breaches.push_back(Name(shot) + "the snapshot's lists differ from the referee's record");
  }
  // Every object ball that dropped in this shot is reported once, and only those.
  for (const Ball& b : table.balls) {
    if (b.id == BallId::CueBall) continue;
    const bool dropped = b.pocketed && !pocketedBefore[static_cast<size_t>(ToInt(b.id))];
    const auto n = std::count(state.pocketedBalls.begin(), state.pocketedBalls.end(), b.id);
    if (n != (dropped ? 1 : 0)) {
      breaches.push_back(Name(shot) + "ball " + std::to_string(ToInt(b.id)) + " dropped " + (dropped ? "1" : "0") +
                         " time(s) but is reported " + std::to_string(n) + " time(s)");
    }
  }
  if (std::find(state.movedBalls.begin(), state.movedBalls.end(), BallId::CueBall) != state.movedBalls.end())
    breaches.push_back(Name(shot) + "the cue ball is listed among the moved balls");
}

// After a re-rack every ball stands on its rack position, on the table and still.
void CheckReRack(const BallManager& table, int shot, std::vector<std::string>& breaches) {
  for (const Ball& b : table.balls) {
    if (b.pocketed || !b.ball.visible || !IsZero(b.velocity) || !ApproxEqual(b.Position(), b.ballOriginalPosition))
      breaches.push_back(Name(shot) + "ball " + std::to_string(ToInt(b.id)) + " is not on its rack spot after the re-rack");
  }
}

// Credited balls belong to their owner's group and are off the table.
void CheckCredits(GameManager& gm, const BallManager& table, int shot, std::vector<std::string>& breaches) {
  for (Players p : {Players::PlayerOne, Players::PlayerTwo}) {
    const PlayerProfile* profile = gm.GetPlayerProfileForPlayer(p);
    if (!profile) continue;
    for (BallId id : profile->ballsPocketed) {
      if (GameProperties::GetBallType(id) != profile->PlayerBallType || !table[id].pocketed)
        breaches.push_back(Name(shot) + "ball " + std::to_string(ToInt(id)) + " is credited to " +
                           std::string(ToString(p)) + " wrongly");
    }
  }
}

}  // namespace

AIMatchResult AIMatchRunner::Play(uint64_t seed) {
  AIMatchResult result;
  GameInput::Reset();
  RayManager::ForceRecompute();

  GameManager gm;
  gm.GameMode = GameModes::PlayOnline;
  gm.AIEnabled = true;
  const TableLayout& layout = TableLayout::Default();
  // Both computers strike at the computer's top speed; they use no spin.
  TableWorld world(layout, gm, [] { return CueValues{AI_TOP_SPEED, 1.0f}; });
  BallManager& table = world.table;
  CueController& cue = world.cue;
  gm.reRack = [&world] { world.ReRack(); };
  GuideContext context(gm, cue);
  RayManager guide(table, cue.cueParent, context);
  RayManagerForAI guideForAI(guide);
  GameManagerForAI match(gm);
  SeededRandom random(seed);

  // The checks run first of the turn-end callbacks: the shot record is still intact then.
  AIMatchShot current;
  std::vector<bool> pocketedBefore;
  int shot = 0;
  bool shotEnded = false;
  bool wasBreak = false;
  gm.OnTurnEndAction.Subscribe([&](Players) {
    shotEnded = true;
    const auto& pots = cue.myGameState.pocketedBalls;
    if (wasBreak && std::find(pots.begin(), pots.end(), BallId::Ball8) != pots.end()) {
      // The 8 on the break: the referee has racked the balls again.
      CheckReRack(table, shot, result.breaches);
    } else {
      CheckRestingTable(table, shot, cue.cueBallPutBack, result.breaches);
      CheckSnapshot(cue.myGameState, table, gm, pocketedBefore, shot, result.breaches);
    }
    current.pots = cue.myGameState.pocketedBalls;
    current.valid = gm.LastRule().valid;
    current.foul = gm.LastRule().foulType;
  });
  gm.OnGameOver.Subscribe([&result](Players winner) { result.winner = winner; });

  AISeat seats[2] = {AISeat(match, Players::PlayerOne), AISeat(match, Players::PlayerTwo)};
  std::unique_ptr<AIInput> computers[2];
  float strokePower = -1.0f;
  for (int i = 0; i < 2; ++i) {
    AIInputDeps deps;
    deps.balls = &table.balls;
    deps.cueParent = &cue.cueParent;
    deps.passage = layout.PocketTargets();
    deps.match = &seats[i];
    deps.rayManager = &guideForAI;
    deps.random = &random;
    computers[i] = std::make_unique<AIInput>(deps);
    computers[i]->skipWaits = true;
    computers[i]->OnStroke.Subscribe([&strokePower](float p) { strokePower = p; });
  }

  gm.Init();
  gm.SetNames("Computer 1", "Computer 2");
  gm.OnTurnStart(Players::PlayerOne);
  computers[0]->OnTurnEnd(Players::None);  // the breaker's turn begins without a shot before it

  while (!gm.IsGameOver()) {
    if (++shot > SHOT_CAP) {
      result.capped = true;
      break;
    }
    const Players shooter = gm.CurrentTurn();
    AIInput& ai = *computers[shooter == Players::PlayerOne ? 0 : 1];
    strokePower = -1.0f;
    for (int frame = 0; frame < FRAMES_PER_TURN && strokePower < 0.0f; ++frame) {
      guide.Update();
      for (auto& c : computers) c->Update();
    }
    if (strokePower < 0.0f) {
      result.breaches.push_back(Name(shot) + "the computer's turn did not end in a stroke");
      break;
    }
    current = {};
    current.shooter = shooter;
    current.power = strokePower;
    current.level = ai.level;
    if (ai.shortestDistanceMap) {
      current.ball = ai.shortestDistanceMap->ballId;
      current.cornerNo = ai.shortestDistanceMap->cornerNo;
    }
    pocketedBefore.clear();
    for (const Ball& b : table.balls) pocketedBefore.push_back(b.pocketed);
    wasBreak = gm.isBreak;

    // The stick's release: the stroke component strikes with the released power.
    GameInput::Released = false;
    cue.OnShotRelease(GameInput::Force);
    current.speed = table.CueBall().velocity.Magnitude();
    shotEnded = false;
    long steps = 0;
    // Ball in hand ended with the stroke: no ball is placed by hand while the shot runs.
    while (!shotEnded && steps < MAX_STEPS_PER_SHOT) {
      world.FixedStep();
      world.Sounds().Clear();
      ++steps;
    }
    current.steps = steps;
    result.shots.push_back(current);
    if (!shotEnded) {
      result.breaches.push_back(Name(shot) + "the balls did not rest within " + std::to_string(MAX_STEPS_PER_SHOT) +
                                " steps");
      break;
    }
    CheckCredits(gm, table, shot, result.breaches);
    RayManager::ForceRecompute();
    if (!gm.IsGameOver()) gm.OnTurnStart(gm.CurrentTurn());
  }
  gm.reRack = {};
  GameInput::Reset();
  return result;
}

}  // namespace orv
