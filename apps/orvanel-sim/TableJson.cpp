/*
 * Turns one JSON object read from a stream into checked table settings, and writes a shot's result
 * back as compact JSON. ReadObject yields the document, and the field readers then pick values out
 * of it, either falling back to a default or throwing BadInput that names the field. Table
 * coordinates, aim and spin share the range rule in AsFloat, and ball ids share the one in
 * BallIdValue. Output goes straight to the stream through JsonWriter, which keeps just enough
 * state to place commas, so its calls must come in document order with every Begin matched by its
 * End.
 */
#include "apps/orvanel-sim/TableJson.h"

#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>

#include "apps/orvanel-sim/Command.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/platform/FixedStep.h"
#include "game/platform/Log.h"
#include "game/table/TableLayout.h"

namespace orv::sim {
using nlohmann::json;

namespace {
// The check is made on the double, before narrowing, so a huge value is refused instead of
// becoming an infinite float. The limit is inclusive: 1e6 passes and 1000001 does not.
float AsFloat(const json& v, const std::string& what) {
  if (!v.is_number()) throw BadInput(what + " must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e6) throw BadInput(what + " is out of range");
  return static_cast<float>(d);
}

}  // namespace

std::string Shown(const json& v) {
  std::string text = v.dump();
  // Caps the text at 40 bytes: a 41-byte dump keeps its first 37 and gains three dots.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

int BallIdValue(const json& v, const std::string& what) {
  // A number written with a decimal point is refused even when it is whole: 3 passes, 3.0 does
  // not.
  if (!v.is_number_integer()) throw BadInput(what + " must be an integer ball id, not " + Shown(v));
  // Read by sign: a large unsigned id must not wrap to a negative one that looks like another.
  const bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() < BALL_COUNT
                                              : v.get<int64_t>() >= 0 && v.get<int64_t>() < BALL_COUNT;
  if (!inRange) throw BadInput(what + " must be a ball id 0..15, not " + Shown(v));
  // The range check above has left only 0..15, so neither conversion can lose anything.
  return static_cast<int>(v.get<int64_t>());
}

void RejectUnknownFields(const json& obj, std::initializer_list<std::string_view> known, const std::string& where) {
  for (const auto& [key, value] : obj.items()) {
    bool ok = false;
    // The list is scanned linearly for each key; the text of allowed names is built only once a
    // key has failed.
    for (std::string_view k : known) ok = ok || key == k;
    if (ok) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    // Dumping the key as JSON quotes and escapes it, so control characters in a key cannot garble
    // the message.
    throw BadInput("unknown field " + json(key).dump() + " in " + where + " (its fields are: " + list + ")");
  }
}

json ReadObject(std::istream& in) {
  // Reads to the end of the stream, so from a terminal this waits for end of input. Anything but
  // white space after the object is a parse error too.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    throw BadInput(std::string("input is not JSON: ") + e.what());
  }
  if (!doc.is_object()) throw BadInput("input must be one JSON object");
  return doc;
}

float FloatField(const json& obj, const char* name, float fallback, bool required) {
  // Only an absent field takes the fallback. One that is present but null goes on to AsFloat and
  // is refused as not a number.
  if (!obj.contains(name)) {
    if (required) throw BadInput(std::string("missing field \"") + name + "\"");
    return fallback;
  }
  return AsFloat(obj.at(name), std::string("\"") + name + "\"");
}

bool BoolField(const json& obj, const char* name, bool fallback) {
  if (!obj.contains(name)) return fallback;
  if (!obj.at(name).is_boolean()) throw BadInput(std::string("\"") + name + "\" must be true or false");
  return obj.at(name).get<bool>();
}

Vector2 PairField(const json& obj, const char* name, Vector2 fallback, bool required) {
  if (!obj.contains(name)) {
    if (required) throw BadInput(std::string("missing field \"") + name + "\"");
    return fallback;
  }
  const json& v = obj.at(name);
  const std::string what = std::string("\"") + name + "\"";
  if (!v.is_array() || v.size() != 2) throw BadInput(what + " must be a list of two numbers");
  // The element index goes into the name, so a bad second number is reported as "spin"[1], for
  // example.
  return {AsFloat(v[0], what + "[0]"), AsFloat(v[1], what + "[1]")};
}

Vector3 TripleField(const json& obj, const char* name) {
  const std::string what = std::string("\"") + name + "\"";
  if (!obj.contains(name)) throw BadInput("missing field " + what);
  const json& v = obj.at(name);
  if (!v.is_array() || v.size() != 3) throw BadInput(what + " must be a list of three numbers");
  return {AsFloat(v[0], what + "[0]"), AsFloat(v[1], what + "[1]"), AsFloat(v[2], what + "[2]")};
}

Vector3 AimField(const json& obj) {
  const Vector2 aim = PairField(obj, "aim", {}, true);
  // The input pair lies in the table plane: its second number becomes z, and the height y stays 0.
  const Vector3 d{aim.x, 0.0f, aim.y};
  // The stroke normalises the aim, and a vector this short normalises to zero: no direction.
  if (!(d.Magnitude() > VECTOR_EPSILON))
    throw BadInput("\"aim\" must be longer than " + ShortestFloat(VECTOR_EPSILON) + " (a shorter one has no direction)");
  return d;
}

Vector2 SpinField(const json& obj) {
  const Vector2 spin = PairField(obj, "spin", {0.0f, 0.0f}, false);
  // A small allowance for inputs written with a few decimals on the rim ([0.7071, 0.7071]).
  if (spin.x * spin.x + spin.y * spin.y > 1.0f + 1e-5f)
    throw BadInput("\"spin\" must lie in the unit disc (x² + y² <= 1), not [" + ShortestFloat(spin.x) + ", " +
                   ShortestFloat(spin.y) + "]");
  return spin;
}

TableSetup ReadTableSetup(const json& obj) {
  TableSetup setup;
  setup.isBreak = BoolField(obj, "break", false);
  // Without "balls" the setup's list stays unset, which callers can tell apart from a given list.
  // An empty list is not a way to ask for the default: it fails the cue ball check at the end.
  if (!obj.contains("balls")) return setup;
  const json& list = obj.at("balls");
  if (!list.is_array()) throw BadInput("\"balls\" must be a list of {\"id\", \"x\", \"z\"}");
  const TableLayout& layout = TableLayout::Default();
  // The limits are for the ball's centre, so they stop one radius short of the half width and half
  // length.
  const float maxX = HALF_BREATH - layout.radius, maxZ = HALF_LENGTH - layout.radius;
  std::vector<PlacedBall> placed;
  bool seen[BALL_COUNT] = {};
  for (size_t i = 0; i < list.size(); ++i) {
    const json& b = list[i];
    const std::string where = "balls[" + std::to_string(i) + "]";
    if (!b.is_object()) throw BadInput(where + " must be an object {\"id\", \"x\", \"z\"}");
    RejectUnknownFields(b, {"id", "x", "z"}, where);
    if (!b.contains("id")) throw BadInput(where + ": missing \"id\"");
    const int id = BallIdValue(b.at("id"), where + ".id");
    // BallIdValue has bounded id to 0..15, so it can index seen directly. Refusing repeats also
    // keeps placed to 16 entries at most, which keeps the pairwise overlap check below small.
    if (seen[id]) throw BadInput(where + ": ball " + std::to_string(id) + " is given twice");
    seen[id] = true;
    PlacedBall p{id, FloatField(b, "x", 0.0f, true), FloatField(b, "z", 0.0f, true)};
    if (std::fabs(p.x) > maxX || std::fabs(p.z) > maxZ)
      throw BadInput(where + ": position (" + ShortestFloat(p.x) + ", " + ShortestFloat(p.z) +
                     ") is off the table (|x| <= " + ShortestFloat(maxX) + ", |z| <= " + ShortestFloat(maxZ) + ")");
    // Overlapping balls never meet in the contact step: one would pass through the other.
    for (size_t k = 0; k < placed.size(); ++k) {
      // Each ball is compared with the ones accepted before it, so every pair is tested once.
      // Centres exactly two radii apart count as touching and are allowed.
      const float dx = p.x - placed[k].x, dz = p.z - placed[k].z;
      if (std::sqrt(dx * dx + dz * dz) < 2.0f * layout.radius)
        throw BadInput(where + ": ball " + std::to_string(id) + " overlaps ball " + std::to_string(placed[k].id) +
                       " (centres closer than two radii, " + ShortestFloat(2.0f * layout.radius) + ")");
    }
    placed.push_back(p);
  }
  if (!seen[0]) throw BadInput("\"balls\" must include the cue ball (id 0)");
  setup.balls = std::move(placed);
  return setup;
}

std::vector<int> ReadTrace(const json& obj) {
  std::vector<int> ids;
  if (!obj.contains("trace")) return ids;
  const json& list = obj.at("trace");
  if (!list.is_array()) throw BadInput("\"trace\" must be a list of ball ids");
  for (size_t i = 0; i < list.size(); ++i) {
    const int id = BallIdValue(list[i], "trace[" + std::to_string(i) + "]");
    bool dup = false;
    for (int seen : ids) dup = dup || seen == id;
    // A repeated id is dropped quietly, unlike in "balls", and first-seen order is kept: [3, 0, 3]
    // becomes 3, 0.
    if (!dup) ids.push_back(id);
  }
  return ids;
}

long long ReadMaxSteps(const json& obj) {
  if (!obj.contains("maxSteps")) return 200000;
  const json& v = obj.at("maxSteps");
  // Split by sign for the same reason as in BallIdValue: a huge unsigned number is compared as it
  // stands, not after wrapping. Fractions and non-numbers fall to the second branch and fail
  // there.
  const bool inRange = v.is_number_unsigned() ? v.get<uint64_t>() >= 1 && v.get<uint64_t>() <= 100000000
                                              : v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= 100000000;
  if (!inRange) throw BadInput("\"maxSteps\" must be an integer from 1 to 100000000, not " + Shown(v));
  return v.get<long long>();
}

// Runs before each key, value or opening bracket. first_ holds one flag per open container, true
// until its first item is written. For {"a":[1,2]}, the key finds true and writes no comma, the
// array follows a key and only clears afterKey_, 1 finds true in the array's own flag, and 2 finds
// false and gets the comma.
void JsonWriter::Separator() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ << ",";
    first_.back() = false;
  }
}
JsonWriter& JsonWriter::BeginObject() { Separator(); out_ << "{"; first_.push_back(true); return *this; }
// Drops this container's flag, so the parent's flag decides about the next comma. The stack must
// not be empty here, hence the strict pairing of Begin and End.
JsonWriter& JsonWriter::EndObject() { out_ << "}"; first_.pop_back(); return *this; }
JsonWriter& JsonWriter::BeginArray() { Separator(); out_ << "["; first_.push_back(true); return *this; }
JsonWriter& JsonWriter::EndArray() { out_ << "]"; first_.pop_back(); return *this; }
JsonWriter& JsonWriter::Key(const std::string& key) {
  Separator();
  out_ << json(key).dump() << ":";
  // Tells the next Separator call that a value completes this pair, so no comma may come between
  // them.
  afterKey_ = true;
  return *this;
}
JsonWriter& JsonWriter::Value(float v) {
  Separator();
  // JSON has no form for NaN or infinity, so null keeps the output parseable.
  if (std::isfinite(v)) out_ << ShortestFloat(v);
  else out_ << "null";
  return *this;
}
JsonWriter& JsonWriter::Value(double v) {
  Separator();
  // The library's dump keeps enough digits to read the same double back; streaming v directly
  // would round to six by default.
  if (std::isfinite(v)) out_ << json(v).dump();
  else out_ << "null";
  return *this;
}
JsonWriter& JsonWriter::Value(long long v) { Separator(); out_ << v; return *this; }
// Without this overload a bool would promote to int and print as 0 or 1.
JsonWriter& JsonWriter::Value(bool v) { Separator(); out_ << (v ? "true" : "false"); return *this; }
JsonWriter& JsonWriter::Value(const Vector3& v) { return BeginArray().Value(v.x).Value(v.y).Value(v.z).EndArray(); }
JsonWriter& JsonWriter::Value(const Vector2& v) { return BeginArray().Value(v.x).Value(v.y).EndArray(); }
JsonWriter& JsonWriter::Value(const Quaternion& q) {
  return BeginArray().Value(q.x).Value(q.y).Value(q.z).Value(q.w).EndArray();
}

void QuietLog() {
  struct NullLog : ILog {
    void Info(std::string_view) override {}
    void Error(std::string_view) override {}
  };
  // Static, so the address given to SetLog stays valid after this function returns.
  static NullLog quiet;
  SetLog(&quiet);
}

// Writes fields in the order of the calls below, nothing being collected or sorted first, so
// moving a line changes the output's layout.
void WriteShotResult(std::ostream& out, const ShotResult& r) {
  JsonWriter w(out);
  auto ids = [&](const char* key, const std::vector<BallId>& list) {
    w.Key(key).BeginArray();
    for (BallId id : list) w.Value(static_cast<int>(id));
    w.EndArray();
  };
  w.BeginObject();
  w.Key("steps").Value(r.steps);
  w.Key("dt").Value(FIXED_STEP);
  w.Key("ended").Value(r.ended);
  w.Key("balls").BeginArray();
  for (const Ball& b : r.balls) {
    w.BeginObject();
    w.Key("id").Value(static_cast<int>(b.id));
    w.Key("x").Value(b.ball.position.x).Key("y").Value(b.ball.position.y).Key("z").Value(b.ball.position.z);
    w.Key("rot").Value(b.ball.rotation);
    w.Key("pocketed").Value(b.pocketed);
    w.EndObject();
  }
  w.EndArray();
  ids("pocketedBalls", r.snapshot.pocketedBalls);
  ids("movedBalls", r.snapshot.movedBalls);
  ids("railHitBalls", r.snapshot.railHitBalls);
  w.Key("ballContactPair").BeginArray();
  for (const BallContactPair& p : r.snapshot.ballContactPair)
    w.BeginArray().Value(static_cast<int>(p.ballId1)).Value(static_cast<int>(p.ballId2)).EndArray();
  w.EndArray();
  w.Key("pockets").BeginArray();
  for (const auto& [ballId, pocket] : r.pockets) w.BeginArray().Value(static_cast<int>(ballId)).Value(static_cast<int>(pocket)).EndArray();
  w.EndArray();
  w.Key("stroke").BeginObject();
  w.Key("velocity").Value(r.stroke.velocity);
  w.Key("cueBallPosition").Value(r.stroke.cueBallPosition);
  w.Key("spin").Value(r.stroke.spin);
  w.Key("maxPull").Value(r.stroke.maxPull);
  w.Key("maxSpin").Value(r.stroke.maxSpin);
  w.EndObject();
  w.Key("trace").BeginObject();
  for (const auto& [id, entries] : r.trace) {
    // JSON keys must be strings, so the ball id is written as text here, though it is a number
    // elsewhere in the output.
    w.Key(std::to_string(id)).BeginArray();
    for (const TraceEntry& e : entries) {
      w.BeginObject().Key("step").Value(e.step).Key("pos").Value(e.pos).Key("vel").Value(e.vel).Key("spin").Value(e.spin).EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
  w.EndObject();
  out << "\n";
}

}  // namespace orv::sim
