#pragma once
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/headless/ShotRunner.h"

// Reading the table commands' input and writing their output (floats in shortest round-trip form).
namespace orv::sim {

// Parses standard input as one JSON object; BadInput when it is not.
nlohmann::json ReadObject(std::istream& in);

// BadInput naming the first field of obj that is not one of known, so that a misspelt field is
// not silently ignored. where names obj in the message ("the input", "\"stroke\"", "balls[2]").
void RejectUnknownFields(const nlohmann::json& obj, std::initializer_list<std::string_view> known,
                         const std::string& where);

// A JSON value as the user wrote it, for messages ("18446744073709551615", "\"x\"").
std::string Shown(const nlohmann::json& v);
// A ball id 0..15; BadInput naming what and the value as written otherwise.
int BallIdValue(const nlohmann::json& v, const std::string& what);

float FloatField(const nlohmann::json& obj, const char* name, float fallback, bool required);
bool BoolField(const nlohmann::json& obj, const char* name, bool fallback);
// [a, b] of two numbers.
Vector2 PairField(const nlohmann::json& obj, const char* name, Vector2 fallback, bool required);
// [a, b, c] of three numbers.
Vector3 TripleField(const nlohmann::json& obj, const char* name);
// The required "aim" [x, z]: longer than the length below which normalising gives no direction.
Vector3 AimField(const nlohmann::json& obj);
// The optional "spin" [x, y] inside the unit disc (zero when absent).
Vector2 SpinField(const nlohmann::json& obj);

// "balls" (optional list of {id, x, z}, unique ids 0..15 on the table and apart from each other,
// the cue ball among them) and "break".
TableSetup ReadTableSetup(const nlohmann::json& obj);
// "trace" (optional list of ball ids) and "maxSteps" (optional positive bound).
std::vector<int> ReadTrace(const nlohmann::json& obj);
long long ReadMaxSteps(const nlohmann::json& obj);

// A small JSON writer: floats through ShortestFloat, non-finite values as null.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(const std::string& key);
  JsonWriter& Value(float v);
  JsonWriter& Value(double v);
  JsonWriter& Value(long long v);
  JsonWriter& Value(int v) { return Value(static_cast<long long>(v)); }
  JsonWriter& Value(bool v);
  JsonWriter& Value(const Vector3& v);
  JsonWriter& Value(const Vector2& v);
  JsonWriter& Value(const Quaternion& q);

 private:
  void Separator();
  std::ostream& out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

// Drops the developer log for the rest of the run, so standard error carries only failures.
void QuietLog();

// The shot and replay output object.
void WriteShotResult(std::ostream& out, const ShotResult& result);

}  // namespace orv::sim
