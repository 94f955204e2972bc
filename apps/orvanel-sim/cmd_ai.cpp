// orvanel-sim ai: one computer turn as PlayerTwo on a given table, waits skipped.
#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/ai/AIHeadless.h"
#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/ai/AIRuleFacts.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/shot/RayManager.h"
#include "game/table/BallManager.h"
#include "game/table/TableLayout.h"

namespace orv::sim {
namespace {
using json = nlohmann::json;

// The aim guide's view of the rule facts given on the command line.
class FactsGuideContext : public IAimGuideContext {
 public:
  AimGuideRules rules;
  bool ShotRunning() const override { return false; }
  // The computer reads only the guide's first ball and fullness, which do not depend on A.
  float AimValue() const override { return 0.5f; }
  AimGuideRules Rules() const override { return rules; }
};

float Number(const json& v, const std::string& what) {
  if (!v.is_number()) throw BadInput(what + " must be a number");
  const float f = static_cast<float>(v.get<double>());
  if (!std::isfinite(f)) throw BadInput(what + " is out of range");
  return f;
}

bool Flag(const json& v, const std::string& what) {
  if (!v.is_boolean()) throw BadInput(what + " must be true or false");
  return v.get<bool>();
}

const json& Pair(const json& in, const char* key) {
  const json& v = in.at(key);
  if (!v.is_array() || v.size() != 2) throw BadInput(std::string("\"") + key + "\" must be a list of two");
  return v;
}

// Moves the listed balls onto the table; every ball not listed is off it (potted earlier).
void PlaceBalls(const json& list, BallManager& table, float height) {
  if (!list.is_array()) throw BadInput("\"balls\" must be a list of {\"id\", \"x\", \"z\"}");
  std::set<int> seen;
  for (Ball& b : table.balls) {
    if (b.id == BallId::CueBall) continue;
    b.pocketed = b.potComplete = true;
    b.ball.visible = false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    const std::string where = "balls[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("id") || !e.contains("x") || !e.contains("z"))
      throw BadInput(where + " must be {\"id\", \"x\", \"z\"}");
    if (!e["id"].is_number_integer() || e["id"].get<long long>() < 0 || e["id"].get<long long>() > 15)
      throw BadInput(where + ".id must be a ball id from 0 to 15");
    const int id = e["id"].get<int>();
    if (!seen.insert(id).second) throw BadInput("ball " + std::to_string(id) + " is listed twice");
    Ball& b = table.balls[static_cast<size_t>(id)];
    const float x = Number(e["x"], where + ".x"), z = Number(e["z"], where + ".z");
    if (std::fabs(x) > HALF_BREATH - b.radius || std::fabs(z) > HALF_LENGTH - b.radius)
      throw BadInput(where + " lies off the table (|x| <= " + std::to_string(HALF_BREATH - b.radius) +
                     ", |z| <= " + std::to_string(HALF_LENGTH - b.radius) + ")");
    b.pocketed = b.potComplete = false;
    b.ball.visible = true;
    b.ball.position = {x, height, z};
    b.initialPositionBF = b.lastInitialPositionBF = b.ball.position;
  }
  if (!seen.count(0)) throw BadInput("the cue ball (id 0) must be on the table");
}

int RunAi(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("takes no arguments; reads its turn as JSON on standard input");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const json input = json::parse(text, nullptr, false);
  if (input.is_discarded() || !input.is_object()) throw BadInput("standard input is not one JSON object");

  const TableLayout& layout = TableLayout::Default();
  BallManager table(layout);
  if (input.contains("balls")) PlaceBalls(input["balls"], table, layout.ballHeight);

  AIRuleFactsMatch match;
  FactsGuideContext context;
  context.rules.player = Players::PlayerTwo;
  if (input.contains("groups")) {
    const json& g = Pair(input, "groups");
    try {
      context.rules.groups = {ParseBallType(g[0], "groups[0]"), ParseBallType(g[1], "groups[1]")};
    } catch (const std::invalid_argument& e) {
      throw BadInput(e.what());
    }
    const auto [g1, g2] = context.rules.groups;
    const bool open = g1 == BallType::None && g2 == BallType::None;
    if (!open && (g1 == BallType::None || g2 == BallType::None || g1 == g2))
      throw BadInput("\"groups\" must both be \"None\" or one \"Solid\" and one \"Stripe\"");
  }
  std::array<bool, 2> onEight{false, false};
  if (input.contains("onEight")) {
    const json& e = Pair(input, "onEight");
    onEight = {Flag(e[0], "onEight[0]"), Flag(e[1], "onEight[1]")};
    for (size_t i = 0; i < 2; ++i)
      if (onEight[i] && context.rules.groups[i] == BallType::None)
        throw BadInput("onEight[" + std::to_string(i) + "] needs an assigned group");
  }
  match.facts = {context.rules.groups[1], onEight[1]};
  context.rules.onEight = onEight[1];
  // Any number of whole turns: the yaw is taken modulo 360 degrees.
  const float pivotYaw =
      input.contains("pivotYaw") ? std::fmod(Number(input["pivotYaw"], "\"pivotYaw\""), 360.0f) : 0.0f;
  uint64_t seed = 0;
  if (input.contains("seed")) {
    if (!input["seed"].is_number_unsigned()) throw BadInput("\"seed\" must be a whole number of 0 or more");
    seed = input["seed"].get<uint64_t>();
  }

  Transform cueParent;
  cueParent.position = table.CueBall().Position();
  cueParent.rotation = Quaternion::FromYaw(pivotYaw);
  RayManager guide(table, cueParent, context);
  RayManagerForAI guideForAI(guide);
  SeededRandom random(seed);
  AIInputDeps deps;
  deps.balls = &table.balls;
  deps.cueParent = &cueParent;
  deps.passage = layout.PocketTargets();
  deps.match = &match;
  deps.rayManager = &guideForAI;
  deps.random = &random;
  AIInput ai(deps);
  ai.skipWaits = true;

  json levels = json::array(), searches = json::array();
  ai.OnSearchDone.Subscribe([&](int level, const std::vector<AIMapCorner>& passed, const AIMapCorner* chosen) {
    levels.push_back(level);
    json list = json::array();
    for (const auto& m : passed) list.push_back(CandidateJson(m));
    searches.push_back({{"level", level}, {"passed", list}, {"chosen", chosen ? CandidateJson(*chosen) : json(nullptr)}});
  });
  bool struck = false;
  ai.OnStroke.Subscribe([&](float) { struck = true; });

  match.turnEnd.Raise(Players::PlayerOne);  // the person's shot ended: the computer is on turn
  // A turn takes a handful of frames (at most five searches, each second choice one more); the
  // bound only guards against a fault.
  for (int frame = 0; frame < 1000 && !struck; ++frame) {
    guide.Update();
    ai.Update();
  }
  if (!struck) throw std::runtime_error("the computer's turn did not end in a stroke");

  json result = {{"levels", levels},          {"searches", searches},
                 {"aimAngle", JsonFloat(ai.LastAimAngle())}, {"yaw", JsonFloat(ai.CueYaw())},
                 {"power", JsonFloat(ai.LastPower())}};
  out << result.dump(2) << "\n";
  return 0;
}

RegisterCommand reg("ai", "one computer turn as PlayerTwo: searches, second choice, aim and power (JSON on stdin)", RunAi);

}  // namespace
}  // namespace orv::sim
