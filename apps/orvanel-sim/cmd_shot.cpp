// orvanel-sim shot: strike one stroke on the table and simulate it to the end of the shot.
#include <cmath>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/shot/CurrentCueValues.h"

namespace orv::sim {
namespace {

int RunShotCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("shot takes no arguments; it reads one JSON object on standard input");
  QuietLog();
  const nlohmann::json doc = ReadObject(in);
  ShotRequest req;
  req.table = ReadTableSetup(doc);
  const Vector2 aim = PairField(doc, "aim", {}, true);
  if (std::hypot(aim.x, aim.y) < 1e-6f) throw BadInput("\"aim\" must not be the zero vector");
  req.aim = {aim.x, 0.0f, aim.y};
  req.power = FloatField(doc, "power", 0.0f, true);
  if (req.power < 0.0f || req.power > 1.0f) throw BadInput("\"power\" must lie from 0 to 1");
  req.spin = PairField(doc, "spin", {0.0f, 0.0f}, false);
  if (req.spin.x * req.spin.x + req.spin.y * req.spin.y > 1.0f + 1e-5f) throw BadInput("\"spin\" must lie in the unit disc");
  const CueValues starter = CurrentCueValues();
  req.cue.force = FloatField(doc, "force", starter.force, false);
  req.cue.spin = FloatField(doc, "spinFactor", starter.spin, false);
  if (!(req.cue.force > 0.0f) || req.cue.force > 20.0f) throw BadInput("\"force\" must lie in (0, 20]");
  if (req.cue.spin < 0.0f || req.cue.spin > 10.0f) throw BadInput("\"spinFactor\" must lie in [0, 10]");
  req.trace = ReadTrace(doc);
  req.maxSteps = ReadMaxSteps(doc);
  WriteShotResult(out, RunShot(req));
  return 0;
}

const RegisterCommand reg("shot", "strike one stroke (JSON on stdin) and simulate it to rest", RunShotCommand);

}  // namespace
}  // namespace orv::sim
