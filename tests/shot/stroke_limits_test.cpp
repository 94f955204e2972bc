// A received stroke record is outside input: only what a cue of the catalogue can make is
// replayed, by the receiving device and by orvanel-sim replay alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "game/economy/CueStatsManager.h"
#include "game/platform/Log.h"
#include "game/table/TableLayout.h"
#include "host/headless/ShotRunner.h"
#include "tests/shot/ShotFixture.h"
#include "tests/support/SimRun.h"

namespace orv {
namespace {

// Checks both sides of the stroke limits: records made by really striking with each catalogue cue
// must pass, and records just beyond a limit must be refused with a text naming the broken rule.
// Records come from a headless shot or are written by hand, then go through the validator with
// limits taken from the same catalogue. The last two tests send one impossible record through a
// receiving table and through the replay command, which must refuse it too. The log type installs
// itself for its own lifetime, so it has to outlive the calls it silences.
struct QuietLog : ILog {
  QuietLog() { SetLog(this); }
  ~QuietLog() override { SetLog(nullptr); }
  void Info(std::string_view) override {}
  void Error(std::string_view) override {}
};

StrokeLimits Catalogue() { return CueStatsManager::Instance().CatalogueStrokeLimits(); }

// An empty text means the record is accepted; otherwise it says which rule was broken.
std::string Check(const CueHitInfo& info) {
  const TableLayout& layout = TableLayout::Default();
  return ValidateCueHitInfo(info, Catalogue(), layout.ballHeight, layout.radius);
}

// The record a real stroke leaves, with the cue ball at (x, z).
CueHitInfo Stroke(CueValues cue, float x, float z, Vector3 aim, float power, Vector2 spin) {
  ShotRequest r;
  r.table.balls = std::vector<PlacedBall>{{0, x, z}};
  r.aim = aim;
  r.power = power;
  r.spin = spin;
  r.cue = cue;
  // Only the stroke record is read from the result, so one step is enough and the shot is not
  // played out.
  r.maxSteps = 1;
  return RunShot(r).stroke;
}

TEST(StrokeLimits, EveryStrokeOfEveryCatalogueCueIsAccepted) {
  const CueStatsManager& cues = CueStatsManager::Instance();
  const float rail = HALF_BREATH - TableLayout::Default().radius;
  // The third spin has squared length 0.5041 + 0.5041 = 1.0082, just outside the unit disc, as
  // happens when 0.7071 is rounded to two decimals; its record must still pass.
  const Vector2 spins[] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {0.71f, 0.71f}, {-0.71f, -0.7f}, {-1.0f, 0.0f}};
  for (const Cue& c : cues.localCues.Cues) {
    const CueValues cue{CueStatsManager::Normalized(cues.normalizedCueData.force, c.force),
                        CueStatsManager::Normalized(cues.normalizedCueData.spin, c.spin)};
    for (int a = 0; a < 16; ++a) {
      // Sixteen steps of 0.3927 make a full turn, and the 0.05 offset keeps the aims off the
      // table's axes.
      const float angle = 0.3927f * static_cast<float>(a) + 0.05f;
      const Vector3 aim{std::cos(angle), 0.0f, std::sin(angle)};
      for (const Vector2& spin : spins) {
        for (float power : {1.0f, 0.37f, 0.0f}) {
          // Odd angles strike from the side rail, even ones from the open table.
          const CueHitInfo info = Stroke(cue, a % 2 ? rail : 0.1f, -0.6f, aim, power, spin);
          EXPECT_EQ(Check(info), "") << c.cueName << " angle " << angle << " power " << power;
        }
      }
    }
  }
}

TEST(StrokeLimits, RecordsNoCueCanMakeAreRefused) {
  const StrokeLimits best = Catalogue();
  const float y = TableLayout::Default().ballHeight, r = TableLayout::Default().radius;
  // Force, speed and spin sit exactly on their limits, so each case below needs to change only one
  // field to break a rule.
  const CueHitInfo full{{0.0f, 0.0f, best.maxPull}, {0.0f, y, -0.6f}, {0.0f, -1.0f}, best.maxPull, best.maxSpin};
  ASSERT_EQ(Check(full), "");
  // A ball hanging in a middle pocket's mouth is still on the table.
  CueHitInfo mouth = full;
  mouth.cueBallPosition = {0.578f, y, 0.0f};
  EXPECT_EQ(Check(mouth), "");

  // The direction for nextafter: the very next float above a limit must already be refused.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(CueHitInfo&)> change;
    const char* message;
  };
  // The runaway stroke's speed is sqrt(7.3513² + 3.3142²), about 8.06.
  const Case cases[] = {
      {"faster than the best cue", [&](CueHitInfo& i) { i.velocity.z = best.maxPull + 0.001f; }, "speed"},
      {"the issue's runaway stroke", [](CueHitInfo& i) { i.velocity = {-7.3513f, 0.0f, -3.3142f}; }, "speed"},
      {"force value above the best cue", [&](CueHitInfo& i) { i.maxPull = std::nextafter(best.maxPull, inf); }, "maxPull"},
      {"force value zero", [](CueHitInfo& i) { i.maxPull = 0.0f; }, "maxPull"},
      {"spin value above the best cue", [&](CueHitInfo& i) { i.maxSpin = std::nextafter(best.maxSpin, inf); }, "maxSpin"},
      {"negative spin value", [](CueHitInfo& i) { i.maxSpin = -0.1f; }, "maxSpin"},
      {"vertical velocity", [](CueHitInfo& i) { i.velocity.y = 0.5f; }, "horizontal"},
      {"spin input outside the disc", [](CueHitInfo& i) { i.spin = {0.75f, -0.75f}; }, "unit disc"},
      {"cue ball beyond a side cushion", [&](CueHitInfo& i) { i.cueBallPosition.x = HALF_BREATH + r + 0.001f; }, "on the table"},
      {"cue ball beyond an end cushion", [&](CueHitInfo& i) { i.cueBallPosition.z = -HALF_LENGTH - r - 0.001f; }, "on the table"},
      {"cue ball in the air", [&](CueHitInfo& i) { i.cueBallPosition.y = y + 0.01f; }, "height"},
      {"not a number", [](CueHitInfo& i) { i.spin.x = std::nanf(""); }, "finite"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that changes do not add up.
    CueHitInfo info = full;
    c.change(info);
    const std::string why = Check(info);
    // An accepted record fails here too, since its empty text contains no fragment.
    EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": \"" << why << "\"";
  }
}

// The receiving device refuses such a record and leaves its table as it was.
TEST(StrokeLimits, ReceiverRefusesARecordBeyondItsLimits) {
  QuietLog quiet;
  test::ShotTable t;
  t.Only({{0, {0.1f, -0.6f}}});
  t.cue.SetStrokeLimits(Catalogue());
  const float y = t.Y();
  // The record claims a force value of 20, which would cover its speed of about 8.06, so it has to
  // be measured against the catalogue and not against its own claims. Its cue ball position
  // differs from the table's, so a partly applied record would show below.
  CueHitInfoManager::Instance().cueHitInfo = {{-7.3513f, 0.0f, -3.3142f}, {0.5365f, y, -1.0702f}, {0.67f, -0.88f}, 20.0f, 10.0f};
  EXPECT_FALSE(t.cue.Simulate());
  EXPECT_FALSE(t.cue.resetDue);
  EXPECT_FALSE(t.cue.inSimulation);
  EXPECT_EQ(t[0].ball.position, (Vector3{0.1f, y, -0.6f}));
  EXPECT_TRUE(IsZero(t[0].velocity));
}

TEST(StrokeLimits, SimReplayRefusesAStrokeNoCueCanMake) {
  const test::SimRun run = test::RunSim(
      "replay", R"({"balls":[{"id":0,"x":0.5365,"z":-1.0702},{"id":6,"x":0.1024,"z":0.7687}],
                   "stroke":{"velocity":[-7.3513,0,-3.3142],"cueBallPosition":[0.5365,0.7933,-1.0702],
                             "spin":[0.67,-0.88],"maxPull":20,"maxSpin":10}})");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("maxPull"), std::string::npos) << run.err;
  // A refused replay prints no result, only the error.
  EXPECT_TRUE(run.out.empty());
}

}  // namespace
}  // namespace orv
