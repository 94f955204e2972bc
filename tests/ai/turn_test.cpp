// The computer's turn: its waits on a manual clock, the levels it plays at, the second choice,
// the stroke's power and the connectivity check with its forfeit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ai/AIShotMath.h"
#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/core/VectorMath.h"
#include "host/headless/ScriptedHttp.h"
#include "tests/ai/AITestTable.h"

namespace orv {
namespace {

using aitest::TestTable;

constexpr float DT = 1.0f / 64.0f;  // exact in binary, so the clock adds up without drift

struct SearchLog {
  std::vector<int> levels;
  std::vector<std::pair<int, int>> chosen;  // (ball, corner), (-1, -1) for none
  std::vector<float> yawAtSearch;
};

class Turn : public ::testing::Test {
 protected:
  void SetUp() override { GameInput::Reset(); }
  void TearDown() override { GameInput::Reset(); }

  AIInput& Make(TestTable& t, IHttpClient* http = nullptr) {
    ai_ = std::make_unique<AIInput>(t.Deps(http));
    ai_->OnSearchDone.Subscribe([this, &t](int level, const std::vector<AIMapCorner>&, const AIMapCorner* c) {
      log.levels.push_back(level);
      log.chosen.emplace_back(c ? ToInt(c->ballId) : -1, c ? c->cornerNo : -1);
      log.yawAtSearch.push_back(YawOf(Rotate(t.cueParent.rotation, Vector3::Forward())));
    });
    ai_->OnStroke.Subscribe([this, &t](float) { strokeAt = t.clock.Now(); });
    return *ai_;
  }
  // Frames of DT until the stroke or the time limit; HTTP completions are drained each frame.
  void RunFor(TestTable& t, double seconds, ScriptedHttp* http = nullptr) {
    const double end = t.clock.Now() + seconds;
    while (t.clock.Now() < end && strokeAt < 0) Frame(t, http);
  }
  void Frame(TestTable& t, ScriptedHttp* http = nullptr) {
    t.clock.Tick(DT);
    if (http) http->Deliver();
    ai_->Update();
  }
  void StartComputerTurn(TestTable& t) {
    t.match.turn = Players::PlayerTwo;
    t.match.turnEnd.Raise(Players::PlayerOne);
  }

  // The clear shot below with the device offline: the computer's turn starts after one frame.
  AIInput& StartOfflineComputerTurn(TestTable& t, ScriptedHttp& http);

  // A fresh table for the next computer; the previous computer goes first, as it watches its table.
  TestTable& NewTable() {
    ai_.reset();
    table_ = std::make_unique<TestTable>();
    return *table_;
  }

  // The computer is declared after what it watches, so it is destroyed before them.
  std::unique_ptr<TestTable> table_;
  ScriptedHttp http_;
  std::unique_ptr<AIInput> ai_;
  SearchLog log;
  double strokeAt = -1.0;
};

// One clear ball: cue ball at (0, -0.5), ball 1 at (0.25, 0.5), candidates into Four and One.
void ClearShot(TestTable& t) {
  t.Place(0, 0.0f, -0.5f);
  t.Place(1, 0.25f, 0.5f);
  t.match.facts = {BallType::Solid, false};
  t.Aim(0.0f);
}

AIInput& Turn::StartOfflineComputerTurn(TestTable& t, ScriptedHttp& http) {
  ClearShot(t);
  http.SetOffline(true);
  AIInput& ai = Make(t, &http);
  Frame(t, &http);
  StartComputerTurn(t);
  return ai;
}

TEST(AIPower, DistanceAndFullness) {
  struct Case {
    float distance, fullness, power;
  };
  const std::vector<Case> cases = {
      {0.2f, 0.0f, 0.3f},    // close and thinnest: the floor of 0.3
      {1.3f, 0.5f, 0.75f},   // 0.5 from the distance, 0.25 from the fullness
      {1.3f, 0.95f, 0.95f},  // fullness above 0.9 counts as 0.9
      {1.3f, 1.0f, 0.95f},
      {0.65f, 0.9f, 0.7f},
      {3.0f, 1.0f, 1.0f},    // clamped to 1
  };
  for (const Case& c : cases) EXPECT_NEAR(AIShotPower(c.distance, c.fullness), c.power, 1e-6f) << c.distance << " " << c.fullness;
}

TEST(AIShotMath, SignedAngleTurnsTheWayTheYawGrows) {
  EXPECT_NEAR(SignedYawAngle(Vector3::Forward(), {1, 0, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedYawAngle(Vector3::Forward(), {-1, 0, 1}), -45.0f, 1e-4f);
  EXPECT_NEAR(SignedYawAngle({1, 0, 0}, {0, 0, -1}), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedYawAngle(Vector3::Forward(), {0, 0.5f, 1}), 0.0f, 1e-4f);  // heights do not count
  // Turning the cue by the signed angle points it at the target.
  const Vector3 target{0.3f, 0.0f, -0.8f};
  EXPECT_NEAR(YawOf(DirectionOfYaw(40.0f + SignedYawAngle(DirectionOfYaw(40.0f), target))), YawOf(target), 1e-3f);
}

TEST(AIShotMath, BankTargetsLieOnTheCushionLineOnTheGhostSide) {
  const Vector3 pivot{0.2f, 0.0f, -0.5f};
  // Ghost point below (smaller z than) and left of the object ball.
  const Vector3 ghost{0.1f, 0.0f, 0.5f}, ball{0.12f, 0.0f, 0.55f};
  const Vector3 end = BankTarget(pivot, ghost, ball, true);
  EXPECT_FLOAT_EQ(end.x, 0.15f);
  EXPECT_FLOAT_EQ(end.y, 0.7933f);
  EXPECT_FLOAT_EQ(end.z, -1.097f);
  const Vector3 side = BankTarget(pivot, ghost, ball, false);
  EXPECT_FLOAT_EQ(side.x, -0.526f);
  EXPECT_FLOAT_EQ(side.z, 0.0f);
  // The ghost on the other sides.
  EXPECT_FLOAT_EQ(BankTarget(pivot, {0.2f, 0, 0.6f}, ball, true).z, 1.097f);
  EXPECT_FLOAT_EQ(BankTarget(pivot, {0.2f, 0, 0.6f}, ball, false).x, 0.526f);
}

TEST_F(Turn, WaitsThinkRotatesPausesAndStrikesOnTheClock) {
  TestTable& t = NewTable();
  ClearShot(t);
  t.guide.predicted = BallId::Ball1;
  t.guide.fullness = 0.6f;
  AIInput& ai = Make(t);
  StartComputerTurn(t);

  // Two seconds of thinking: no search before.
  for (int i = 0; i < 127; ++i) Frame(t);  // up to 2 s - DT
  EXPECT_TRUE(log.levels.empty());
  EXPECT_EQ(ai.phase(), AIInput::Phase::Thinking);
  Frame(t);  // at 2 s the wait ends and requests the search
  EXPECT_TRUE(log.levels.empty());
  Frame(t);  // the search runs on the next frame and starts the rotation
  ASSERT_EQ(log.levels, std::vector<int>{0});
  EXPECT_EQ(log.chosen[0], std::make_pair(1, 3));
  const double searchAt = t.clock.Now();

  SeededRandom draws(7);  // the same sequence the table's source gives
  const float duration = draws.Range(1.0f, 2.0f);
  const float pause = draws.Range(1.0f, 4.0f);
  const Vector3 ghost = ai.shortestDistanceMap->ballIncidentAt;
  const float angle = SignedYawAngle(Vector3::Forward(), ghost - t.balls[0].Position());
  EXPECT_FLOAT_EQ(ai.LastAimAngle(), angle);

  // Halfway through the rotation the cue has turned about half way.
  while (t.clock.Now() < searchAt + duration / 2) Frame(t);
  EXPECT_NEAR(ai.CueYaw(), angle / 2, angle * DT / duration * 2 + 0.01f);
  EXPECT_EQ(ai.phase(), AIInput::Phase::Rotating);

  RunFor(t, 10.0);
  ASSERT_GE(strokeAt, 0.0);
  EXPECT_NEAR(strokeAt, searchAt + duration + pause, 2 * DT);
  EXPECT_NEAR(ai.CueYaw(), angle, 1e-3f);
  // The stroke goes through the shared input as a release.
  const float d = (t.balls[1].Position() - t.balls[0].Position()).Magnitude();
  EXPECT_FLOAT_EQ(GameInput::Force, AIShotPower(d, 0.6f));
  EXPECT_TRUE(GameInput::Released);
  EXPECT_FALSE(GameInput::Pulled);
  EXPECT_EQ(ai.phase(), AIInput::Phase::Idle);
}

TEST_F(Turn, NoTurnForThePersonOrAfterTheMatch) {
  TestTable& t = NewTable();
  ClearShot(t);
  AIInput& ai = Make(t);
  t.match.turn = Players::PlayerOne;
  t.match.turnEnd.Raise(Players::PlayerTwo);
  EXPECT_EQ(ai.phase(), AIInput::Phase::Idle);
  t.match.turn = Players::PlayerTwo;
  t.match.gameOver = true;
  t.match.turnEnd.Raise(Players::PlayerTwo);
  EXPECT_EQ(ai.phase(), AIInput::Phase::Idle);
}

TEST_F(Turn, ATurnThatPassedMeanwhileIsNotStruck) {
  TestTable& t = NewTable();
  ClearShot(t);
  AIInput& ai = Make(t);
  StartComputerTurn(t);
  while (ai.phase() != AIInput::Phase::Pausing) Frame(t);
  // The turn clock ran out: the referee hands the turn to the person.
  t.match.turn = Players::PlayerOne;
  t.match.turnEnd.Raise(Players::PlayerTwo);
  RunFor(t, 10.0);
  EXPECT_LT(strokeAt, 0.0);
  EXPECT_FALSE(GameInput::Released);
}

TEST_F(Turn, BankShotAtLevelTwoWhenOnlyOtherBallsBlock) {
  TestTable& t = NewTable();
  t.Place(0, -0.1708f, -0.3416f);
  t.Place(2, 0.366f, 0.732f);
  t.Place(10, 0.2317f, 0.4633f);
  t.match.facts = {BallType::Solid, false};
  t.guide.predicted = BallId::Ball10;
  t.Aim(30.0f);
  AIInput& ai = Make(t);
  ai.skipWaits = true;
  StartComputerTurn(t);
  RunFor(t, 1.0);
  EXPECT_EQ(log.levels, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(log.chosen.back(), std::make_pair(2, 3));

  SeededRandom draws(7);
  (void)draws.Value();
  const float s = draws.Value();
  const Vector3 pivot = t.cueParent.position;
  const Vector3 target = BankTarget(pivot, ai.shortestDistanceMap->ballIncidentAt, t.balls[2].Position(), s <= 0.5f);
  EXPECT_FLOAT_EQ(ai.LastAimAngle(), SignedYawAngle(DirectionOfYaw(30.0f), target - pivot));
  EXPECT_NEAR(ai.CueYaw(), YawOf(target - pivot), 1e-3f);
  EXPECT_FLOAT_EQ(ai.LastPower(), 0.8f);  // banks are struck at 0.8 whatever the guide sees
}

TEST_F(Turn, NothingToPlayTurnsTheCueAtRandomAtLevelFour) {
  struct Case {
    BallId predicted;
    float power;  // 0: the distance formula
  };
  for (const Case& c : {Case{BallId::None, 0.8f}, Case{BallId::Ball9, 0.0f}}) {
    TestTable& t = NewTable();
    t.Place(0, 0.0f, 0.0f);
    t.Place(9, 0.0f, 0.6f);  // only a stripe on the table: nothing legal for solids
    t.match.facts = {BallType::Solid, false};
    t.guide.predicted = c.predicted;
    t.guide.fullness = 1.0f;
    t.Aim(0.0f);
    log = {};
    strokeAt = -1;
    AIInput& ai = Make(t);
    ai.skipWaits = true;
    StartComputerTurn(t);
    RunFor(t, 1.0);
    EXPECT_EQ(log.levels, (std::vector<int>{0, 1, 2, 3, 4}));
    SeededRandom draws(7);
    EXPECT_FLOAT_EQ(ai.LastAimAngle(), draws.Range(10.0f, 20.0f));
    const float expected = c.power > 0 ? c.power : AIShotPower(0.6f, 1.0f);
    EXPECT_FLOAT_EQ(ai.LastPower(), expected);
  }
}

TEST_F(Turn, SecondChoiceAfterAThinCutOnAFarBall) {
  struct Case {
    const char* name;
    float fullness;
    float ballZ;  // ball 1 at (0.25, z): 0.559 from pocket Four at z = 0.5
    std::vector<std::pair<int, int>> chosen;
  };
  const std::vector<Case> cases = {
      {"thin and far: turns to the next candidate", 0.1f, 0.5f, {{1, 3}, {1, 0}}},
      {"full enough", 0.2f, 0.5f, {{1, 3}}},
  };
  for (const Case& c : cases) {
    TestTable& t = NewTable();
    ClearShot(t);
    t.guide.fullness = c.fullness;
    log = {};
    strokeAt = -1;
    AIInput& ai = Make(t);
    StartComputerTurn(t);
    RunFor(t, 30.0);
    EXPECT_EQ(log.chosen, c.chosen) << c.name;
    EXPECT_EQ(log.levels, std::vector<int>(c.chosen.size(), 0)) << c.name;
    ASSERT_GE(strokeAt, 0.0) << c.name;
    // The cue ends on the last choice's ghost point.
    const Vector3 toGhost = ai.shortestDistanceMap->ballIncidentAt - t.balls[0].Position();
    EXPECT_NEAR(ai.CueYaw(), YawOf(toGhost), 1e-3f) << c.name;
  }
}

TEST_F(Turn, NoSecondChoiceNearThePocketOrAboveLevelZero) {
  {
    TestTable& t = NewTable();
    t.Place(0, 0.0f, -0.5f);
    t.Place(1, 0.3f, 0.8f);  // 0.283 from pocket Four
    t.match.facts = {BallType::Solid, false};
    t.guide.fullness = 0.05f;
    AIInput& ai = Make(t);
    ai.skipWaits = true;
    StartComputerTurn(t);
    RunFor(t, 1.0);
    EXPECT_EQ(log.chosen, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_GE(ai.passedAiMaps.size(), 2u);
  }
  {
    // Level 1: both candidates blocked by own balls; a thin cut is played as it is.
    TestTable& t = NewTable();
    t.Place(0, -0.1708f, -0.3416f);
    t.Place(2, 0.366f, 0.732f);
    t.Place(3, 0.2317f, 0.4633f);
    t.Place(11, -0.2879f, 0.7879f);
    t.match.facts = {BallType::Solid, false};
    t.guide.fullness = 0.05f;
    log = {};
    strokeAt = -1;
    AIInput& ai = Make(t);
    ai.skipWaits = true;
    StartComputerTurn(t);
    RunFor(t, 1.0);
    EXPECT_EQ(log.levels, (std::vector<int>{0, 1}));
    EXPECT_GE(strokeAt, 0.0);
  }
}

TEST_F(Turn, ConnectivityCheckEveryTwoSecondsAndHttpErrorsCountAsOffline) {
  TestTable& t = NewTable();
  ClearShot(t);
  ScriptedHttp& http = http_;
  http.SetDefault(ScriptedHttp::Status(404, "<html>not found</html>"));
  AIInput& ai = Make(t, &http);
  EXPECT_EQ(http.Requests().size(), 1u);  // the check starts with the component
  EXPECT_EQ(http.Requests()[0], DEFAULT_PING_URL);
  Frame(t, &http);
  EXPECT_TRUE(ai.notConnectedToServer);
  RunFor(t, 2.0 - 2 * DT, &http);
  EXPECT_EQ(http.Requests().size(), 1u);
  RunFor(t, 2 * DT, &http);
  EXPECT_EQ(http.Requests().size(), 2u);
  http.SetDefault(ScriptedHttp::Ok());
  Frame(t, &http);
  EXPECT_FALSE(ai.notConnectedToServer);
}

TEST_F(Turn, OfflineTurnWaitsShowingTheStatusAndResumesOnReconnect) {
  TestTable& t = NewTable();
  ScriptedHttp& http = http_;
  AIInput& ai = StartOfflineComputerTurn(t, http);
  RunFor(t, 12.0, &http);  // 2 s of thinking, then 10 s offline
  EXPECT_EQ(ai.phase(), AIInput::Phase::WaitingForConnection);
  EXPECT_GT(t.online.reconnectingShown, 0);
  EXPECT_TRUE(log.levels.empty());
  EXPECT_GT(ai.reconnectTime, 9.0f);

  http.SetOffline(false);
  RunFor(t, 30.0, &http);
  EXPECT_EQ(log.levels.size(), 1u);
  EXPECT_GE(strokeAt, 0.0);
  EXPECT_GT(t.online.cleared, 0);
  EXPECT_EQ(t.online.forfeits, 0);
  EXPECT_FLOAT_EQ(ai.reconnectTime, 0.0f);
}

TEST_F(Turn, OfflineForMoreThanTwentySecondsForfeits) {
  TestTable& t = NewTable();
  ScriptedHttp& http = http_;
  AIInput& ai = StartOfflineComputerTurn(t, http);
  RunFor(t, 2.0 + 20.0 - 4 * DT, &http);
  EXPECT_EQ(t.online.forfeits, 0);
  RunFor(t, 8 * DT, &http);
  EXPECT_EQ(t.online.forfeits, 1);
  EXPECT_FALSE(ai.ConnectivityCheckRunning());
  const size_t requests = http.Requests().size();
  RunFor(t, 30.0, &http);
  EXPECT_EQ(http.Requests().size(), requests);  // the check has stopped
  EXPECT_EQ(t.online.forfeits, 1);
  EXPECT_LT(strokeAt, 0.0);
}

TEST_F(Turn, MatchEndingDuringTheWaitEndsItWithoutAForfeit) {
  // The person concedes from the pause page while the computer waits for the connection.
  TestTable& t = NewTable();
  ScriptedHttp& http = http_;
  AIInput& ai = StartOfflineComputerTurn(t, http);
  RunFor(t, 5.0, &http);
  ASSERT_EQ(ai.phase(), AIInput::Phase::WaitingForConnection);
  const int shown = t.online.reconnectingShown;
  t.match.gameOver = true;
  Frame(t, &http);
  EXPECT_EQ(ai.phase(), AIInput::Phase::Idle);
  EXPECT_GT(t.online.cleared, 0);
  RunFor(t, 30.0, &http);
  EXPECT_EQ(t.online.reconnectingShown, shown);
  EXPECT_EQ(t.online.forfeits, 0);
  EXPECT_TRUE(log.levels.empty());
  EXPECT_LT(strokeAt, 0.0);
}

}  // namespace
}  // namespace orv
