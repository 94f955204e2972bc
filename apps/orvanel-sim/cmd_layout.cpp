// orvanel-sim layout: the table layout as JSON.
#include <ostream>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/platform/FixedStep.h"
#include "game/table/TableLayout.h"

namespace orv::sim {
namespace {

// Streams TableLayout::Default() straight to the output instead of building a JSON value first.
// Each key is therefore followed at once by its value, and each Begin needs its End in the same
// nesting, or the text is no longer valid JSON.
int RunLayout(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream&) {
  if (!args.empty()) throw BadInput("layout takes no arguments");
  const TableLayout& t = TableLayout::Default();
  JsonWriter w(out);
  w.BeginObject();
  w.Key("cushionLines").BeginObject().Key("halfLength").Value(HALF_LENGTH).Key("halfBreath").Value(HALF_BREATH).EndObject();
  w.Key("rack").BeginArray();
  // The index in the rack serves as the ball's id.
  for (size_t i = 0; i < t.rack.size(); ++i)
    w.BeginObject().Key("id").Value(static_cast<int>(i)).Key("x").Value(t.rack[i].x).Key("z").Value(t.rack[i].z).EndObject();
  w.EndArray();
  // The break position of the cue ball is entry 0 of the rack, repeated under a name of its own.
  w.Key("cueBallBreakPosition").Value(Vector2{t.rack[0].x, t.rack[0].z});
  w.Key("ballHeight").Value(t.ballHeight);
  w.Key("radius").Value(t.radius);
  w.Key("mass").Value(t.mass);
  w.Key("friction").Value(t.friction);
  w.Key("cushionDivisor").Value(t.cushionDivisor);
  // Writes one [x, z] point per pocket and drops the height. These lists and jawNormals follow the
  // order of t.pockets, so the same index means the same pocket in each.
  auto points = [&](const char* key, auto pick) {
    w.Key(key).BeginArray();
    for (const PocketLayout& p : t.pockets) {
      const Vector3 v = pick(p);
      w.Value(Vector2{v.x, v.z});
    }
    w.EndArray();
  };
  points("holePoints", [](const PocketLayout& p) { return p.hole; });
  points("detectorPoints", [](const PocketLayout& p) { return p.detector; });
  w.Key("jawNormals").BeginArray();
  for (const PocketLayout& p : t.pockets)
    w.BeginArray().Value(Vector2{p.jawNormals[0].x, p.jawNormals[0].z}).Value(Vector2{p.jawNormals[1].x, p.jawNormals[1].z}).EndArray();
  w.EndArray();
  w.Key("pocketTargetPoints").BeginArray();
  for (const Vector3& p : t.PocketTargets()) w.Value(p);
  w.EndArray();
  w.Key("fixedStep").Value(FIXED_STEP);
  w.EndObject();
  out << "\n";
  return 0;
}

const RegisterCommand reg("layout", "print the table layout as JSON", RunLayout);

}  // namespace
}  // namespace orv::sim
