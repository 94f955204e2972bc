// The computer's shot search over ball positions and the rule facts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "game/core/VectorMath.h"
#include "tests/ai/AITestTable.h"

namespace orv {
namespace {

using aitest::R;
using aitest::TestTable;

constexpr BallType SOLID = BallType::Solid;

// One search as the per-frame update runs it, at the given level.
std::optional<AIMapCorner> Search(AIInput& ai, int level) {
  ai.level = level;
  ai.ResetMaps();
  ai.BuildMap();
  ai.BuildObstacles();
  ai.passedAiMaps = ai.GetPassedMaps();
  ai.RuleOutWrongPredictedMaps(ai.passedAiMaps);
  return ai.GetShortestDistanceMap(ai.passedAiMaps);
}

std::vector<std::pair<int, int>> Passed(const AIInput& ai) {
  std::vector<std::pair<int, int>> out;
  for (const auto& m : ai.passedAiMaps) out.emplace_back(ToInt(m.ballId), m.cornerNo);
  return out;
}

TEST(AISearch, ClearShotIsChosenAtLevelZeroWithItsGhostPoint) {
  TestTable t;
  t.Place(0, 0.0f, -0.5f);
  t.Place(1, 0.25f, 0.5f);
  t.match.facts = {SOLID, false};
  AIInput ai(t.Deps());
  const auto chosen = Search(ai, 0);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->ballId, BallId::Ball1);
  EXPECT_EQ(chosen->cornerNo, 3);  // pocket Four is nearer than One
  // Ghost point: two radii behind the ball on the line from the pocket point.
  const Vector3 pocket = aitest::TestPassage()[3];
  const Vector3 expected = t.balls[1].Position() + Normalize(t.balls[1].Position() - pocket) * (2.0f * R);
  EXPECT_TRUE(ApproxEqual(chosen->ballIncidentAt, expected));
}

// Equal distances to the pocket points: the lower pocket index wins, then the lower ball id.
TEST(AISearch, TiesKeepLowerPocketThenLowerBall) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Vector3>> balls;
    int ball, corner;
  };
  const std::vector<Case> cases = {
      // Ball 9 at 0.25 from pocket One, ball 2 at 0.25 from pocket Four.
      {"pocket", {{9, {-0.5f, 0, 0.75f}}, {2, {0.5f, 0, 0.75f}}}, 9, 0},
      // Balls 6 and 3 both 0.25 from pocket One.
      {"ball", {{6, {-0.5f, 0, 0.75f}}, {3, {-0.25f, 0, 1.0f}}}, 3, 0},
  };
  for (const Case& c : cases) {
    TestTable t;
    t.Place(0, 0.0f, -0.5f);
    for (const auto& [id, p] : c.balls) t.Place(id, p.x, p.z);
    AIInput ai(t.Deps());
    const auto chosen = Search(ai, 0);
    ASSERT_TRUE(chosen) << c.name;
    EXPECT_EQ(ToInt(chosen->ballId), c.ball) << c.name;
    EXPECT_EQ(chosen->cornerNo, c.corner) << c.name;
  }
}

// A scene where ball 2 into Four is blocked on both legs by ball 3, ball 3 into Four is blocked
// after the hit by ball 2, ball 3 into One is blocked by ball 11 and ball 2 into One is a cut the
// cue ball cannot make. The blockers are legal targets or not depending on the shooter's group.
TEST(AISearch, LevelsRelaxTheBlockersStepByStep) {
  struct Case {
    int level;
    std::vector<std::pair<int, int>> passed;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {{2, 3}, {3, 3}}},                  // only own balls in the way
      {2, {{3, 0}, {2, 3}, {3, 3}}},          // anything in the way
      {3, {{3, 0}, {2, 3}, {3, 3}}},
      {4, {}},
  };
  for (const Case& c : cases) {
    TestTable t;
    t.Place(0, -0.1708f, -0.3416f);
    t.Place(2, 0.366f, 0.732f);
    t.Place(3, 0.2317f, 0.4633f);
    t.Place(11, -0.2879f, 0.7879f);
    t.match.facts = {SOLID, false};
    AIInput ai(t.Deps());
    Search(ai, c.level);
    EXPECT_EQ(Passed(ai), c.passed) << "level " << c.level;
  }
}

TEST(AISearch, BlockerListsSeparateLegalAndOtherBalls) {
  TestTable t;
  t.Place(0, -0.1708f, -0.3416f);
  t.Place(2, 0.366f, 0.732f);
  t.Place(10, 0.2317f, 0.4633f);  // a stripe where the solid 3 stood
  t.match.facts = {SOLID, false};
  AIInput ai(t.Deps());
  ai.BuildMap();
  ai.BuildObstacles();
  const auto& four = ai.aiMapCorners[3].maps;
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(four[0].NumberOfDisAllowedBallInWayAfterHit(), 1);
  EXPECT_EQ(four[0].NumberOfDisAllowedBallInWayBeforeHit(), 1);
  EXPECT_EQ(four[0].NumberOfAllowedBallInWayAfterHit() + four[0].NumberOfAllowedBallInWayBeforeHit(), 0);
  EXPECT_EQ(four[0].DisallowedballsInWayAfterHit[0], BallId::Ball10);
  // Only a stripe in the way: nothing passes until level 2.
  EXPECT_FALSE(Search(ai, 1));
  const auto bank = Search(ai, 2);
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->ballId, BallId::Ball2);
}

// Candidates built by hand around an object ball at (0, 0.5) seen from a pivot at the origin:
// the ghost point two radii from the ball at the given angle from +z.
TEST(AISearch, RuleOutRemovesCutsTheCueBallCannotMake) {
  struct Case {
    float ghostAngle;  // degrees from +z, about the ball
    bool kept;
  };
  const std::vector<Case> cases = {
      {180.0f, true},   // straight: the ghost point faces the cue ball
      {150.0f, true},   // a 30-degree cut
      {105.0f, true},   // a thin cut, still on the near side
      {80.0f, false},   // the ghost point is behind the ball: the cue ball meets the ball first
      {0.0f, false},    // the far side
  };
  TestTable t;
  t.Place(0, 0.0f, 0.0f);
  t.Place(1, 0.0f, 0.5f);
  AIInput ai(t.Deps());
  std::vector<AIMapCorner> maps;
  for (size_t i = 0; i < cases.size(); ++i) {
    const float a = cases[i].ghostAngle * 0.017453292f;
    // cornerNo carries the case's index so the survivors can be named.
    maps.emplace_back(BallId::Ball1, static_cast<int>(i),
                      Vector3{2.0f * R * std::sin(a), 0.0f, 0.5f + 2.0f * R * std::cos(a)});
  }
  ai.RuleOutWrongPredictedMaps(maps);
  std::vector<int> kept, expected;
  for (const auto& m : maps) kept.push_back(m.cornerNo);
  for (size_t i = 0; i < cases.size(); ++i)
    if (cases[i].kept) expected.push_back(static_cast<int>(i));
  EXPECT_EQ(kept, expected);  // in their original order
}

TEST(AISearch, BallBehindTheApproachIsRemoved) {
  // The pivot has moved past the object ball (it no longer stands at the cue ball).
  TestTable t;
  t.Place(0, 0.0f, -0.5f);
  t.Place(1, 0.25f, 0.5f);
  AIInput ai(t.Deps());
  t.cueParent.position = {0.3f, 0.0f, 0.9f};
  std::vector<AIMapCorner> maps{{BallId::Ball1, 3, {0.22f, 0.0f, 0.45f}}};
  EXPECT_TRUE(ai.RuleOutWrongPredictedMaps(maps).empty());
}

TEST(AISearch, LegalTargetsFollowTheGroupsAndTheEight) {
  struct Case {
    AIRuleFacts facts;
    std::set<int> balls;  // ids that appear as candidates
  };
  const std::vector<Case> cases = {
      {{BallType::None, false}, {1, 7, 9, 15}},        // open table: all but the 8
      {{BallType::Solid, false}, {1, 7}},
      {{BallType::Stripe, false}, {9, 15}},
      {{BallType::Solid, true}, {1, 7, 8}},           // on the 8 the 8 joins (own balls here stand in)
  };
  for (const Case& c : cases) {
    TestTable t;
    t.Place(0, 0.0f, -0.9f);
    // Every ball near the top end, nearer pockets One and Four than the cue ball.
    const std::vector<std::pair<int, float>> placed = {{1, -0.3f}, {7, -0.1f}, {8, 0.0f}, {9, 0.1f}, {15, 0.3f}};
    for (const auto& [id, x] : placed) t.Place(id, x, 0.8f);
    t.match.facts = c.facts;
    AIInput ai(t.Deps());
    ai.BuildMap();
    std::set<int> seen;
    for (const auto& corners : ai.aiMapCorners)
      for (const auto& m : corners.maps) seen.insert(ToInt(m.ballId));
    EXPECT_EQ(seen, c.balls);
  }
}

TEST(AISearch, MiddlePocketBoxes) {
  struct Case {
    float x, z;
    bool inside;
  };
  const std::vector<Case> cases = {
      {0.31f, 0.03f, true},   {0.31f, 0.035f, false}, {-0.45f, -0.02f, true},  // along the cushion
      {0.26f, 0.15f, true},   {0.27f, 0.15f, false},  {0.2f, 0.16f, false},     // middle box
      {0.12f, 0.39f, true},   {0.13f, 0.39f, false},  {-0.12f, -0.39f, true},   // long box
      {0.0f, 0.4f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AIInput::MiddleCornerTest({c.x, 0.7933f, c.z}), c.inside) << c.x << ", " << c.z;
    // A ball inside the boxes is a candidate for both middle pockets, else for neither.
    TestTable t;
    t.Place(0, 0.0f, -1.0f);
    t.Place(1, c.x, c.z);
    AIInput ai(t.Deps());
    ai.BuildMap();
    const size_t expected = c.inside ? 1u : 0u;
    EXPECT_EQ(ai.aiMapCorners[4].maps.size(), expected) << c.x << ", " << c.z;
    EXPECT_EQ(ai.aiMapCorners[5].maps.size(), expected) << c.x << ", " << c.z;
  }
}

TEST(AISearch, OnlyBallsNearerThePocketThanTheCueBallAreCandidates) {
  TestTable t;
  t.Place(0, 0.25f, 0.5f);
  t.Place(1, 0.0f, -0.5f);  // behind the cue ball as seen from the top pockets
  AIInput ai(t.Deps());
  ai.BuildMap();
  EXPECT_TRUE(ai.aiMapCorners[0].maps.empty());
  EXPECT_TRUE(ai.aiMapCorners[3].maps.empty());
  EXPECT_EQ(ai.aiMapCorners[1].maps.size(), 1u);  // Two and Three at the other end
  EXPECT_EQ(ai.aiMapCorners[2].maps.size(), 1u);
  // Potted balls are never candidates nor blockers.
  t.balls[1].pocketed = true;
  ai.ResetMaps();
  ai.BuildMap();
  for (const auto& corners : ai.aiMapCorners) EXPECT_TRUE(corners.maps.empty());
}

}  // namespace
}  // namespace orv
