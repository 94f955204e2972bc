// orvanel-sim guide: the aim guide for one table and aim, as the player would see it.
#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/shot/AimGuide.h"
#include "game/table/BallManager.h"

namespace orv::sim {
namespace {

using nlohmann::json;

// Height of the ball centres above the table frame's origin, metres.
constexpr float GUIDE_BALL_HEIGHT = 0.75f;

// A float in its shortest round-trip text, as a JSON number.
json Num(float v) { return json(std::stod(ShortestFloat(v))); }
json Point(const Vector3& p) { return json::array({Num(p.x), Num(p.y), Num(p.z)}); }

float FiniteNumber(const json& j, const std::string& what) {
  if (!j.is_number()) throw BadInput(what + " must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e6) throw BadInput(what + " must be a finite number");
  return static_cast<float>(v);
}

bool Flag(const json& in, const char* key, bool fallback) {
  if (!in.contains(key)) return fallback;
  if (!in[key].is_boolean()) throw BadInput(std::string(key) + " must be true or false");
  return in[key].get<bool>();
}

// The table of the "balls" list: listed balls stand where given, the others are off the table.
std::vector<Ball> ReadBalls(const json& in) {
  if (!in.contains("balls")) throw BadInput("balls: a list of {\"id\", \"x\", \"z\"} with the cue ball is required");
  const json& list = in["balls"];
  if (!list.is_array()) throw BadInput("balls must be a list");
  std::vector<BallSetup> setups(BALL_COUNT);
  for (int i = 0; i < BALL_COUNT; ++i) setups[i].position = {0.0f, -1.0f, 0.0f};
  std::vector<bool> seen(BALL_COUNT, false);
  for (const json& b : list) {
    if (!b.is_object()) throw BadInput("each ball must be an object {\"id\", \"x\", \"z\"}");
    if (!b.contains("id") || !b["id"].is_number_integer()) throw BadInput("ball id must be an integer");
    const long long id = b["id"].get<long long>();
    if (id < 0 || id >= BALL_COUNT) throw BadInput("ball id " + std::to_string(id) + " is out of range 0..15");
    if (seen[static_cast<size_t>(id)]) throw BadInput("ball id " + std::to_string(id) + " is given twice");
    seen[static_cast<size_t>(id)] = true;
    const std::string name = "ball " + std::to_string(id);
    if (!b.contains("x") || !b.contains("z")) throw BadInput(name + " needs x and z");
    const float x = FiniteNumber(b["x"], name + " x"), z = FiniteNumber(b["z"], name + " z");
    if (std::fabs(x) > HALF_BREATH || std::fabs(z) > HALF_LENGTH) throw BadInput(name + " is off the table");
    setups[static_cast<size_t>(id)].position = {x, GUIDE_BALL_HEIGHT, z};
  }
  if (!seen[0]) throw BadInput("balls must list the cue ball (id 0): it is the guide's pivot");
  BallManager table(setups);
  for (int i = 0; i < BALL_COUNT; ++i) table.balls[static_cast<size_t>(i)].pocketed = !seen[static_cast<size_t>(i)];
  return table.balls;
}

AimGuideRules ReadRules(const json& in) {
  AimGuideRules rules;
  rules.player = Players::PlayerOne;
  if (in.contains("player")) {
    if (!in["player"].is_string() || !Parse(in["player"].get<std::string>(), rules.player))
      throw BadInput("player must be \"PlayerOne\", \"PlayerTwo\" or \"None\"");
  }
  if (in.contains("groups")) {
    const json& g = in["groups"];
    if (!g.is_array() || g.size() != 2) throw BadInput("groups must be a list of two group names");
    for (size_t i = 0; i < 2; ++i) {
      if (!g[i].is_string() || !Parse(g[i].get<std::string>(), rules.groups[i]))
        throw BadInput("groups must name \"None\", \"Solid\" or \"Stripe\"");
    }
  }
  rules.onEight = Flag(in, "onEight", false);
  rules.tutorial = Flag(in, "tutorial", false);
  rules.watching = Flag(in, "watching", false);
  return rules;
}

int RunGuide(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("takes no arguments; reads one JSON object on standard input");
  json j;
  try {
    j = json::parse(in);
  } catch (const json::parse_error& e) {
    throw BadInput(std::string("input is not JSON: ") + e.what());
  }
  if (!j.is_object()) throw BadInput("input must be a JSON object");

  const std::vector<Ball> balls = ReadBalls(j);
  if (!j.contains("aim") || !j["aim"].is_array() || j["aim"].size() != 2)
    throw BadInput("aim must be a list [dx, dz]");
  const Vector3 d = Normalize({FiniteNumber(j["aim"][0], "aim dx"), 0.0f, FiniteNumber(j["aim"][1], "aim dz")});
  if (IsZero(d)) throw BadInput("aim must not be the zero vector");
  if (!j.contains("aimValue")) throw BadInput("aimValue (the cue's aim value A, metres) is required");
  const float aimValue = FiniteNumber(j["aimValue"], "aimValue");
  if (aimValue < 0.0f) throw BadInput("aimValue must not be negative");

  const AimGuideResult g = ComputeAimGuide(balls, balls.front().Position(), d, aimValue, ReadRules(j));
  json o;
  o["ghost"] = Point(g.ghost);
  o["ballPredicted"] = g.ballPredicted;
  o["predictedBallId"] = ToInt(g.predictedBallId);
  o["axis1normalized"] = Num(g.axis1normalized);
  o["axis2normalized"] = Num(g.axis2normalized);
  o["line1"] = json::array({Point(g.line1[0]), Point(g.line1[1]), Point(g.line1[2])});
  o["line2"] = json::array({Point(g.line2[0]), Point(g.line2[1])});
  o["ring"] = g.ring == RingLook::Red ? "red" : "white";
  out << o.dump() << "\n";
  return 0;
}

RegisterCommand reg("guide", "the aim guide for a table and an aim: ghost ball, predicted ball, lines, ring",
                    RunGuide);

}  // namespace
}  // namespace orv::sim
