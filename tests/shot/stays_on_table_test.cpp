// Whatever a real cue does, every ball ends the shot on the table or in a pocket: seeded random
// shots with every cue of the shipped catalogue, full spin range, many of them along the rails
// where a ball can slip past a pocket's jaw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/Lcg.h"
#include "game/core/Rounding.h"
#include "game/platform/Log.h"
#include "game/economy/CueStatsManager.h"
#include "game/table/TableLayout.h"
#include "host/headless/ShotRunner.h"

namespace orv {
namespace {

// Debug and sanitizer builds run far slower: they take a smaller share of the shots.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr int SHOTS_PER_CUE = 400;
#else
constexpr int SHOTS_PER_CUE = 30;
#endif

// The shot as orvanel-sim's "shot" input, so that a failure can be replayed by hand.
std::string AsSimInput(const ShotRequest& r) {
  std::ostringstream s;
  s.precision(9);
  s << "{\"balls\":[";
  for (size_t i = 0; i < r.table.balls->size(); ++i) {
    const PlacedBall& b = (*r.table.balls)[i];
    s << (i ? "," : "") << "{\"id\":" << b.id << ",\"x\":" << b.x << ",\"z\":" << b.z << "}";
  }
  s << "],\"aim\":[" << r.aim.x << "," << r.aim.z << "],\"power\":" << r.power << ",\"spin\":[" << r.spin.x << ","
    << r.spin.y << "],\"force\":" << r.cue.force << ",\"spinFactor\":" << r.cue.spin << "}";
  return s.str();
}

// Where a ball may rest after a shot: inside the cushion lines, or hanging in a pocket's mouth
// (a zone ball that stopped short of the detector lies near the hole point).
bool OnTheTable(const Ball& b, const TableLayout& layout) {
  const Vector3& p = b.ball.position;
  if (std::fabs(p.y - layout.ballHeight) > 1e-4f) return false;
  const float slack = 1e-4f;  // the snapshot rounds positions to four decimals
  if (std::fabs(p.x) <= HALF_BREATH - b.radius + slack && std::fabs(p.z) <= HALF_LENGTH - b.radius + slack) return true;
  for (const PocketLayout& pocket : layout.pockets) {
    const float dx = p.x - pocket.hole.x, dz = p.z - pocket.hole.z;
    if (dx * dx + dz * dz < 0.1f * 0.1f) return true;
  }
  return false;
}

// Why the shot left the table in a wrong state, or an empty text.
std::string Verdict(const ShotRequest& request, const ShotResult& result, const TableLayout& layout) {
  if (!result.ended) return "the shot did not end";
  for (const PlacedBall& placed : *request.table.balls) {
    const Ball& b = result.balls[static_cast<size_t>(placed.id)];
    if (b.pocketed || OnTheTable(b, layout)) continue;
    std::ostringstream s;
    s << "ball " << placed.id << " rests off the table at (" << b.ball.position.x << ", " << b.ball.position.y << ", "
      << b.ball.position.z << ")";
    return s.str();
  }
  return {};
}

// A random table of one to four object balls and a stroke at it, often along a rail.
ShotRequest RandomShot(Lcg& rng, CueValues cue, float radius) {
  ShotRequest r;
  r.cue = cue;
  std::vector<PlacedBall> balls;
  const float railX = HALF_BREATH - radius, railZ = HALF_LENGTH - radius;
  const int objects = 1 + static_cast<int>(rng.Next01() * 4.0f);
  std::vector<int> ids{0};
  while (static_cast<int>(ids.size()) < objects + 1) {
    const int id = 1 + static_cast<int>(rng.Next01() * 15.0f);
    bool fresh = true;
    for (int seen : ids) fresh = fresh && seen != id;
    if (fresh) ids.push_back(id);
  }
  for (int id : ids) {
    for (;;) {
      float x = rng.Range(-railX, railX), z = rng.Range(-railZ, railZ);
      // The cue ball lies on a rail more often than not: that is where a ball can slip past a jaw.
      if (rng.Chance(id == 0 ? 0.7f : 0.4f)) {
        if (rng.Chance(0.6f)) x = rng.Chance(0.5f) ? railX : -railX;
        else z = rng.Chance(0.5f) ? railZ : -railZ;
      }
      bool clear = true;
      for (const PlacedBall& o : balls) clear = clear && (o.x - x) * (o.x - x) + (o.z - z) * (o.z - z) > 4.4f * radius * radius;
      if (clear) {
        balls.push_back({id, R4(x), R4(z)});
        break;
      }
    }
  }
  const PlacedBall& c = balls.front();
  const float roll = rng.Next01();
  if (roll < 0.5f) {
    // At an object ball, from full to thin.
    const PlacedBall& o = balls[1 + static_cast<size_t>(rng.Next01() * static_cast<float>(balls.size() - 1))];
    const float dx = o.x - c.x, dz = o.z - c.z, len = std::sqrt(dx * dx + dz * dz);
    const float off = rng.Range(-0.8f, 0.8f) * 2.0f * radius / len;
    r.aim = {dx / len - off * dz / len, 0.0f, dz / len + off * dx / len};
  } else if (roll < 0.8f && (std::fabs(c.x) == railX || std::fabs(c.z) == railZ)) {
    // Along the rail the cue ball lies on, a little off it.
    const float drift = rng.Range(-0.01f, 0.01f), sign = rng.Chance(0.5f) ? 1.0f : -1.0f;
    r.aim = std::fabs(c.x) == railX ? Vector3{drift, 0.0f, sign} : Vector3{sign, 0.0f, drift};
  } else {
    const float a = rng.Range(0.0f, 6.2831853f);
    r.aim = {std::cos(a), 0.0f, std::sin(a)};
  }
  r.power = rng.Chance(0.25f) ? 1.0f : rng.Range(0.3f, 1.0f);
  // Anywhere in the unit disc, often hard draw or follow.
  for (;;) {
    const float sx = rng.Range(-1.0f, 1.0f);
    const float sy = rng.Chance(0.4f) ? (rng.Chance(0.5f) ? 1.0f : -1.0f) * rng.Range(0.6f, 1.0f) : rng.Range(-1.0f, 1.0f);
    if (sx * sx + sy * sy <= 1.0f) {
      r.spin = {R2(sx), R2(sy)};
      if (r.spin.x * r.spin.x + r.spin.y * r.spin.y <= 1.0f) break;
    }
  }
  r.table.balls = std::move(balls);
  return r;
}

// The jaws' log line comes thousands of times in these shots.
struct StaysOnTable : ::testing::Test {
  struct Quiet : ILog {
    void Info(std::string_view) override {}
    void Error(std::string_view) override {}
  } log;
  StaysOnTable() { SetLog(&log); }
  ~StaysOnTable() override { SetLog(nullptr); }
};

// Two balls that once left the table: drawn back through a jaw that had just reflected them (a
// jaw never reflects the same ball twice in a row), they rolled on along the rail inside the
// pocket's zone, where no cushion was tested, and out past the table's end.
TEST_F(StaysOnTable, BallsDrawnBackThroughAJawMeetTheCushions) {
  struct Case {
    const char* what;
    std::vector<PlacedBall> balls;
    Vector3 aim;
    float power;
    Vector2 spin;
    CueValues cue;
  };
  const Case cases[] = {
      {"past middle pocket Five along the side rail", {{0, 0.5365f, 0.8614f}, {7, 0.5365f, -0.0993f}},
       {-0.0034f, 0.0f, -1.0f}, 1.0f, {-0.18f, -0.85f}, {4.07f, 0.27f}},
      {"past corner Four along the end rail", {{0, 0.3169f, 1.0935f}, {8, 0.3991f, -1.0935f}},
       {1.0f, 0.0f, 0.0042684f}, 0.324f, {0.04f, -0.98f}, {4.9f, 0.24f}},
  };
  const TableLayout& layout = TableLayout::Default();
  for (const Case& c : cases) {
    ShotRequest r;
    r.table.balls = c.balls;
    r.aim = c.aim;
    r.power = c.power;
    r.spin = c.spin;
    r.cue = c.cue;
    EXPECT_EQ(Verdict(r, RunShot(r), layout), "") << c.what;
  }
}

TEST_F(StaysOnTable, RandomShotsWithEveryCueEndOnTheTableOrPotted) {
  const CueStatsManager& cues = CueStatsManager::Instance();
  const TableLayout& layout = TableLayout::Default();
  ASSERT_FALSE(cues.localCues.Cues.empty());
  Lcg rng{20240601u};
  int failures = 0, shots = 0;
  for (const Cue& c : cues.localCues.Cues) {
    const CueValues cue{CueStatsManager::Normalized(cues.normalizedCueData.force, c.force),
                        CueStatsManager::Normalized(cues.normalizedCueData.spin, c.spin)};
    for (int i = 0; i < SHOTS_PER_CUE; ++i, ++shots) {
      const ShotRequest request = RandomShot(rng, cue, layout.radius);
      const std::string why = Verdict(request, RunShot(request), layout);
      if (why.empty()) continue;
      if (++failures <= 3) ADD_FAILURE() << why << ": " << AsSimInput(request);
    }
  }
  EXPECT_EQ(failures, 0) << "of " << shots << " shots";
}

}  // namespace
}  // namespace orv
