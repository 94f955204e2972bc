/*
 * Turns the JSON text of a table layout into a TableLayout whose values have been checked against
 * each other; the first failed check throws, so no half-checked layout gets out. Parse reads the
 * ball values first, because the height, rack and pocket checks are computed from the radius, then
 * fills the rack and the pockets. LoadShipped feeds Parse from the file storage, and Default keeps
 * one result for the whole process.
 */
#include "game/table/TableLayout.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/core/VectorMath.h"
#include "game/platform/Files.h"

namespace orv {
namespace {
using json = nlohmann::json;

// The reference points into obj, so it is good only while the parsed document lives; Parse keeps
// doc until it returns.
const json& Field(const json& obj, const char* name, const std::string& where) {
  if (!obj.is_object() || !obj.contains(name)) throw TableLayoutError(where + ": missing field \"" + name + "\"");
  return obj.at(name);
}

float Number(const json& v, const std::string& where) {
  if (!v.is_number()) throw TableLayoutError(where + ": expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw TableLayoutError(where + ": not a finite number");
  return static_cast<float>(d);
}

float NumberField(const json& obj, const char* name, const std::string& where) {
  return Number(Field(obj, name, where), where + "." + name);
}

// A point of the table plane written as [x, z].
Vector3 Point(const json& v, float y, const std::string& where) {
  if (!v.is_array() || v.size() != 2) throw TableLayoutError(where + ": expected [x, z]");
  return {Number(v[0], where + "[0]"), y, Number(v[1], where + "[1]")};
}

void Require(bool ok, const std::string& message) {
  if (!ok) throw TableLayoutError(message);
}

// Checks one pocket against what the zone, detector and hole-wall steps expect of it.
void CheckPocket(const PocketLayout& p, int index, float r, const std::string& where) {
  const TableLine& channel = CHANNEL_LINES[static_cast<size_t>(index)];
  Require(channel.Distance(p.hole.x, p.hole.z) <= 0.01f, where + ": hole point is off the channel's middle line");
  // Beyond the mouth: outside the cushion lines.
  if (index < 4) {
    // Value has opposite signs on the two sides of a line. Comparing with its sign at the table's
    // centre (0, 0) finds the far side whichever way the line's coefficients point.
    const TableLine& mouth = CORNER_MOUTHS[static_cast<size_t>(index)];
    const float onTable = mouth.Value(0.0f, 0.0f);
    Require(mouth.Value(p.hole.x, p.hole.z) * onTable < 0.0f && std::fabs(p.hole.x) > HALF_BREATH - r,
            where + ": hole point is not beyond the pocket's mouth");
  } else {
    // Pocket 4 lies at positive x and pocket 5 at negative x: for pocket 5 a hole at x = -0.6 is
    // tested as 0.6 > 0.565.
    Require((index == 4 ? p.hole.x : -p.hole.x) > HALF_BREATH, where + ": hole point is not beyond the pocket's mouth");
  }
  // The detector circle passes through the hole wall, on the far side of the hole from the table.
  const Vector3 toDetector{p.detector.x - p.hole.x, 0.0f, p.detector.z - p.hole.z};
  // A ball touches the detector circle when their centres are POCKET_DETECTOR_RADIUS + r apart, so
  // gap is the signed distance from the hole point to that touching place, along the line to the
  // detector. The limit below is how far a ball's centre can stray from the hole point inside the
  // wall.
  const float gap = toDetector.Magnitude() - (POCKET_DETECTOR_RADIUS + r);
  Require(std::fabs(gap) < POCKET_WALL_RADIUS - r,
          where + ": a ball reaches the detector circle too far from the hole point");
  Require(Dot(toDetector, Vector3{p.hole.x, 0.0f, p.hole.z}) > 0.0f, where + ": detector point is on the table's side");
  for (size_t j = 0; j < 2; ++j) {
    const Vector3& n = p.jawNormals[j];
    const TableLine& jaw = JAW_LINES[static_cast<size_t>(index)][j];
    const std::string jw = where + ".jawNormals[" + std::to_string(j) + "]";
    Require(std::fabs(n.Magnitude() - 1.0f) < 1e-4f, jw + ": not a unit vector");
    // (a, b) is the jaw line's normal; n must be parallel to it and point away from the channel.
    const float len = std::sqrt(jaw.a * jaw.a + jaw.b * jaw.b);
    // The cosine between n and the line's normal: 1 or -1 when parallel. For a unit n the 1e-4
    // tolerance allows a tilt of about 0.8 degrees. The sign is kept for the side check.
    const float along = (n.x * jaw.a + n.z * jaw.b) / len;
    Require(std::fabs(std::fabs(along) - 1.0f) < 1e-4f, jw + ": not perpendicular to its jaw line");
    // Value grows in the direction (a, b), so its sign at the hole tells on which side the channel
    // lies. If it is positive there, n must run against (a, b), with along near -1.
    const float holeSide = jaw.Value(p.hole.x, p.hole.z);
    Require(holeSide * along < 0.0f, jw + ": does not point from the channel into the jaw");
  }
}
}  // namespace

TableLayout TableLayout::Parse(std::string_view text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw TableLayoutError(std::string("table layout is not JSON: ") + e.what());
  }
  Require(doc.is_object(), "table layout: expected an object");
  TableLayout t;
  // The cushion lines are those of the ball model; the file states them so that it reads whole.
  const json& cushions = Field(doc, "cushionLines", "layout");
  // The comparison is exact, so the file's numbers must round to the very same floats as the
  // constants.
  Require(NumberField(cushions, "halfLength", "layout.cushionLines") == HALF_LENGTH &&
              NumberField(cushions, "halfBreath", "layout.cushionLines") == HALF_BREATH,
          "layout.cushionLines must be halfLength 1.122 and halfBreath 0.565");
  t.ballHeight = NumberField(doc, "ballHeight", "layout");
  const json& ball = Field(doc, "ball", "layout");
  t.radius = NumberField(ball, "radius", "layout.ball");
  t.mass = NumberField(ball, "mass", "layout.ball");
  t.friction = NumberField(ball, "friction", "layout.ball");
  t.cushionDivisor = NumberField(ball, "cushionDivisor", "layout.ball");
  Require(t.radius > 0.01f && t.radius < 0.1f, "layout.ball.radius must lie between 0.01 and 0.1");
  Require(t.mass > 0.0f, "layout.ball.mass must be positive");
  Require(t.friction >= 0.0f && t.friction < 1.0f, "layout.ball.friction must lie in [0, 1)");
  Require(t.cushionDivisor >= 1.0f, "layout.ball.cushionDivisor must be at least 1");
  // Only a falling ball may reach the pot-rail height, and a ball on the rail must pass under the
  // balls on the cloth.
  Require(t.ballHeight > POT_RAIL_HEIGHT + 2.0f * t.radius, "layout.ballHeight must lie above 0.715 + 2 radii");

  const float y = t.ballHeight;
  // Limits for a ball's centre, one radius inside the cushion lines: a radius of 0.03 gives 0.535
  // and 1.092.
  const float maxX = HALF_BREATH - t.radius, maxZ = HALF_LENGTH - t.radius;
  auto onTable = [&](const Vector3& p) { return std::fabs(p.x) <= maxX && std::fabs(p.z) <= maxZ; };
  t.rack[0] = Point(Field(doc, "cueBallBreakPosition", "layout"), y, "layout.cueBallBreakPosition");
  Require(onTable(t.rack[0]) && t.rack[0].z <= -0.578f, "layout.cueBallBreakPosition must lie on the table at z <= -0.578");

  const json& rack = Field(doc, "rack", "layout");
  Require(rack.is_array() && rack.size() == BALL_COUNT - 1, "layout.rack must list balls 1 to 15");
  // Fifteen entries, ids limited to 1..15 and no repeats together mean that each numbered ball
  // gets exactly one place. The entries may come in any order, since the id picks the slot.
  std::array<bool, BALL_COUNT> seen{};
  for (size_t i = 0; i < rack.size(); ++i) {
    const std::string where = "layout.rack[" + std::to_string(i) + "]";
    const json& idv = Field(rack[i], "id", where);
    Require(idv.is_number_integer(), where + ".id must be an integer");
    const int id = idv.get<int>();
    Require(id >= 1 && id < BALL_COUNT, where + ".id must lie in 1..15");
    Require(!seen[static_cast<size_t>(id)], where + ": ball " + std::to_string(id) + " listed twice");
    seen[static_cast<size_t>(id)] = true;
    Vector3 p{NumberField(rack[i], "x", where), y, NumberField(rack[i], "z", where)};
    Require(onTable(p), where + ": position off the table");
    t.rack[static_cast<size_t>(id)] = p;
  }
  // Entry 0 takes part, so the cue ball is checked against the rack too. There is no tolerance:
  // touching balls must be written so that their distance does not round to below two radii.
  for (size_t i = 0; i < BALL_COUNT; ++i)
    for (size_t j = i + 1; j < BALL_COUNT; ++j)
      Require(Distance(t.rack[i], t.rack[j]) >= 2.0f * t.radius,
              "layout.rack: balls " + std::to_string(i) + " and " + std::to_string(j) + " overlap");

  const json& pockets = Field(doc, "pockets", "layout");
  Require(pockets.is_array() && pockets.size() == POCKET_COUNT, "layout.pockets must list the six pockets One..Six");
  for (size_t i = 0; i < POCKET_COUNT; ++i) {
    const json& pj = pockets[i];
    const std::string where = "layout.pockets[" + std::to_string(i) + "]";
    const json& idv = Field(pj, "id", where);
    PocketId id = PocketId::None;
    // Unlike the rack, this list has a fixed order: entry i must carry the id of pocket i.
    // is_string() guards the get, and orv:: is needed because the member Parse hides the free
    // function.
    Require(idv.is_string() && orv::Parse(idv.get<std::string>(), id) && id == PocketOfIndex(static_cast<int>(i)),
            where + ".id must be \"" + std::string(ToString(PocketOfIndex(static_cast<int>(i)))) + "\"");
    PocketLayout& p = t.pockets[i];
    p.hole = Point(Field(pj, "hole", where), y, where + ".hole");
    p.detector = Point(Field(pj, "detector", where), y, where + ".detector");
    p.target = Point(Field(pj, "target", where), y, where + ".target");
    const json& jaws = Field(pj, "jawNormals", where);
    Require(jaws.is_array() && jaws.size() == 2, where + ".jawNormals must hold two normals");
    for (size_t j = 0; j < 2; ++j) p.jawNormals[j] = Point(jaws[j], 0.0f, where + ".jawNormals[" + std::to_string(j) + "]");
    // Needs the hole, detector and normals filled in above; the target point takes no part in the
    // check.
    CheckPocket(p, static_cast<int>(i), t.radius, where);
  }
  return t;
}

TableLayout TableLayout::LoadShipped(std::string_view name) {
  std::optional<std::string> text;
  try {
    text = Files().ReadShipped(name);
  } catch (const FileError& e) {
    throw TableLayoutError("cannot read table layout " + std::string(name) + ": " + e.what());
  }
  if (!text) throw TableLayoutError("cannot read table layout " + std::string(name) + ": not shipped");
  return Parse(*text);
}

const TableLayout& TableLayout::Default() {
  // Set up by the first call, so the file storage must be installed before then. If loading
  // throws, nothing is kept and the next call tries again.
  static const TableLayout layout = LoadShipped("TableLayout.json");
  return layout;
}

std::vector<BallSetup> TableLayout::BallSetups() const {
  std::vector<BallSetup> setups(BALL_COUNT);
  for (size_t i = 0; i < BALL_COUNT; ++i) {
    setups[i].position = rack[i];
    setups[i].mass = mass;
    setups[i].radius = radius;
    setups[i].friction = friction;
    setups[i].energyLossAtCushion = cushionDivisor;
  }
  return setups;
}

std::array<Vector3, POCKET_COUNT> TableLayout::PocketTargets() const {
  std::array<Vector3, POCKET_COUNT> out{};
  for (size_t i = 0; i < POCKET_COUNT; ++i) out[i] = pockets[i].target;
  return out;
}

}  // namespace orv
