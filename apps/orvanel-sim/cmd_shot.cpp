// orvanel-sim shot: strike one stroke on the table and simulate it to the end of the shot.
#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/shot/CurrentCueValues.h"

namespace orv::sim {
namespace {

// Reads and checks the whole request before simulating anything, so a BadInput thrown here leaves
// standard output empty; main turns it into a message and exit code 2.
int RunShotCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("shot takes no arguments; it reads one JSON object on standard input");
  QuietLog();
  const nlohmann::json doc = ReadObject(in);
  RejectUnknownFields(doc, {"balls", "break", "aim", "power", "spin", "force", "spinFactor", "trace", "maxSteps"},
                      "the input");
  ShotRequest req;
  req.table = ReadTableSetup(doc);
  req.aim = AimField(doc);
  req.power = FloatField(doc, "power", 0.0f, true);
  if (req.power < 0.0f || req.power > 1.0f) throw BadInput("\"power\" must lie from 0 to 1");
  req.spin = SpinField(doc);
  // A field in the document replaces these defaults, and either way the range checks below apply.
  const CueValues starter = CurrentCueValues();
  req.cue.force = FloatField(doc, "force", starter.force, false);
  req.cue.spin = FloatField(doc, "spinFactor", starter.spin, false);
  // Negated so that a NaN is refused along with zero and negative values; 20 itself is accepted.
  if (!(req.cue.force > 0.0f) || req.cue.force > 20.0f) throw BadInput("\"force\" must lie in (0, 20]");
  if (req.cue.spin < 0.0f || req.cue.spin > 10.0f) throw BadInput("\"spinFactor\" must lie in [0, 10]");
  req.trace = ReadTrace(doc);
  req.maxSteps = ReadMaxSteps(doc);
  WriteShotResult(out, RunShot(req));
  return 0;
}

// Building this object during static initialisation is what puts the command in the registry that
// main searches.
const RegisterCommand reg("shot", "strike one stroke (JSON on stdin) and simulate it to rest", RunShotCommand);

}  // namespace
}  // namespace orv::sim
