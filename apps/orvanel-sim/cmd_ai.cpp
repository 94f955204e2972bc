// orvanel-sim ai: one computer turn as PlayerTwo on a given table, waits skipped.
#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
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
void PlaceBalls(const std::vector<PlacedBall>& list, BallManager& table, float height) {
  for (Ball& b : table.balls) {
    if (b.id == BallId::CueBall) continue;
    b.pocketed = b.potComplete = true;
    b.ball.visible = false;
  }
  for (const PlacedBall& p : list) {
    Ball& b = table.balls[static_cast<size_t>(p.id)];
    b.pocketed = b.potComplete = false;
    b.ball.visible = true;
    b.ball.position = {p.x, height, p.z};
    b.initialPositionBF = b.lastInitialPositionBF = b.ball.position;
  }
}

int RunAi(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("takes no arguments; reads its turn as JSON on standard input");
  const json input = ReadObject(in);
  RejectUnknownFields(input, {"balls", "groups", "onEight", "pivotYaw", "seed"}, "the input");

  const TableLayout& layout = TableLayout::Default();
  BallManager table(layout);
  if (const TableSetup setup = ReadTableSetup(input); setup.balls) PlaceBalls(*setup.balls, table, layout.ballHeight);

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
  const float pivotYaw = std::fmod(FloatField(input, "pivotYaw", 0.0f, false), 360.0f);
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
