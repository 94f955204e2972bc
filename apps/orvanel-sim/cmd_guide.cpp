// orvanel-sim guide: the aim guide for one table and aim, as the player would see it.
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/shot/AimGuide.h"
#include "host/headless/ShotRunner.h"

namespace orv::sim {
namespace {

using nlohmann::json;

// A float as a JSON number whose text is its shortest round-trip form.
nlohmann::ordered_json Num(float v) { return std::stod(ShortestFloat(v)); }
// Becomes a JSON list [x, y, z]. The three numbers also keep the line lists below as lists:
// nlohmann would turn a braced list into an object if each element were a pair starting with a
// string.
nlohmann::ordered_json Point(const Vector3& p) { return {Num(p.x), Num(p.y), Num(p.z)}; }

// Starts from the defaults of AimGuideRules and overwrites only what the input names. PlayerOne is
// the default player, while an explicit "None" is accepted as a value of its own.
AimGuideRules ReadRules(const json& in) {
  AimGuideRules rules;
  rules.player = Players::PlayerOne;
  if (in.contains("player")) {
    if (!in["player"].is_string() || !Parse(in["player"].get<std::string>(), rules.player))
      throw BadInput("\"player\" must be \"PlayerOne\", \"PlayerTwo\" or \"None\"");
  }
  if (in.contains("groups")) {
    const json& g = in["groups"];
    if (!g.is_array() || g.size() != 2) throw BadInput("\"groups\" must be a list of two group names");
    // The order of the list matters, since entry i lands in rules.groups[i]. Exactly two entries
    // are required, so the loop leaves neither half set.
    for (size_t i = 0; i < 2; ++i) {
      if (!g[i].is_string() || !Parse(g[i].get<std::string>(), rules.groups[i]))
        throw BadInput("\"groups\" must name \"None\", \"Solid\" or \"Stripe\"");
    }
  }
  rules.onEight = BoolField(in, "onEight", false);
  rules.tutorial = BoolField(in, "tutorial", false);
  rules.watching = BoolField(in, "watching", false);
  return rules;
}

// Reads the table, the aim and the rules from one JSON object, computes the guide once and prints
// it. Nothing is written until every field has been read, so bad input leaves no partial output.
int RunGuide(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("takes no arguments; reads one JSON object on standard input");
  QuietLog();
  const json j = ReadObject(in);
  RejectUnknownFields(j, {"balls", "break", "aim", "aimValue", "player", "groups", "onEight", "tutorial", "watching"},
                      "the input");
  const HeadlessTable table(ReadTableSetup(j));
  const Vector3 d = Normalize(AimField(j));
  const float aimValue = FloatField(j, "aimValue", 0.0f, true);
  if (aimValue < 0.0f) throw BadInput("\"aimValue\" must not be negative");
  const AimGuideRules rules = ReadRules(j);

  // The first ball of the table is the cue ball here, so the guide starts from its position. The
  // direction was normalized above, so the length of the given aim has no effect.
  const AimGuideResult g = ComputeAimGuide(table.bm.balls, table.bm.balls.front().Position(), d, aimValue, rules);
  // An ordered object prints its keys in the order they are set below, where plain json would sort
  // them by name.
  nlohmann::ordered_json o;
  o["ghost"] = Point(g.ghost);
  o["ballPredicted"] = g.ballPredicted;
  o["predictedBallId"] = ToInt(g.predictedBallId);
  o["axis1normalized"] = Num(g.axis1normalized);
  o["axis2normalized"] = Num(g.axis2normalized);
  o["line1"] = {Point(g.line1[0]), Point(g.line1[1]), Point(g.line1[2])};
  o["line2"] = {Point(g.line2[0]), Point(g.line2[1])};
  // Any look other than Red is printed as "white".
  o["ring"] = g.ring == RingLook::Red ? "red" : "white";
  out << o.dump() << "\n";
  return 0;
}

RegisterCommand reg("guide", "the aim guide for a table and an aim: ghost ball, predicted ball, lines, ring",
                    RunGuide);

}  // namespace
}  // namespace orv::sim
