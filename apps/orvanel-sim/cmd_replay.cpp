// orvanel-sim replay: replay a stroke record as the receiving device does.
#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/economy/CueStatsManager.h"
#include "game/table/TableLayout.h"

namespace orv::sim {
namespace {

// Builds a ReplayRequest from one JSON object, checks the stroke and only then runs it. The record
// brings its own cue ball position and velocity, apart from the table setup. Unknown fields are
// refused in the outer object and in "stroke", so a misspelt name cannot pass unnoticed.
int RunReplayCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("replay takes no arguments; it reads one JSON object on standard input");
  QuietLog();
  const nlohmann::json doc = ReadObject(in);
  RejectUnknownFields(doc, {"balls", "break", "stroke", "trace", "maxSteps"}, "the input");
  ReplayRequest req;
  req.table = ReadTableSetup(doc);
  if (!doc.contains("stroke") || !doc.at("stroke").is_object()) throw BadInput("missing object \"stroke\"");
  const nlohmann::json& s = doc.at("stroke");
  RejectUnknownFields(s, {"velocity", "cueBallPosition", "spin", "maxPull", "maxSpin"}, "\"stroke\"");
  req.stroke.velocity = TripleField(s, "velocity");
  req.stroke.cueBallPosition = TripleField(s, "cueBallPosition");
  req.stroke.spin = PairField(s, "spin", {}, true);
  req.stroke.maxPull = FloatField(s, "maxPull", 0.0f, true);
  req.stroke.maxSpin = FloatField(s, "maxSpin", 0.0f, true);
  // Only a stroke that a cue of the shipped catalogue can make, as the receiving device accepts.
  const TableLayout& layout = TableLayout::Default();
  // An empty text means the stroke is accepted; any other text is the reason, passed on as bad
  // input. The check compares the record with the catalogue's limits and with the ball height and
  // radius of the default layout, and must come before RunReplay.
  if (const std::string error = ValidateCueHitInfo(req.stroke, CueStatsManager::Instance().CatalogueStrokeLimits(),
                                                   layout.ballHeight, layout.radius);
      !error.empty())
    throw BadInput(error);
  req.trace = ReadTrace(doc);
  req.maxSteps = ReadMaxSteps(doc);
  WriteShotResult(out, RunReplay(req));
  return 0;
}

const RegisterCommand reg("replay", "replay a stroke record (JSON on stdin) as the receiving device does", RunReplayCommand);

}  // namespace
}  // namespace orv::sim
