#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/DataError.h"

namespace orv {

// Reads the fields of a JSON data table by name, keeping the path of the object being read so a
// missing or mistyped field is reported as "<source>: field '<path>' ...".
class JsonFields {
 public:
  JsonFields(const nlohmann::json& object, std::string source, std::string path = {});

  // Parses text as one JSON object; throws DataError naming source when it is not one.
  static nlohmann::json ParseObject(std::string_view text, const std::string& source);

  // Required fields: throw DataError when absent or of another type.
  int32_t Int(std::string_view key) const;
  float Float(std::string_view key) const;
  double Double(std::string_view key) const;
  bool Bool(std::string_view key) const;
  std::string String(std::string_view key) const;
  // An object field, read with the path extended.
  JsonFields Object(std::string_view key) const;
  // An array field; its elements are read with Element.
  const nlohmann::json& Array(std::string_view key) const;
  // Element i of an array field as an object reader.
  JsonFields Element(std::string_view arrayKey, size_t i) const;

  // Optional fields: the fallback when absent or null, DataError when of another type.
  int32_t IntOr(std::string_view key, int32_t fallback) const;
  float FloatOr(std::string_view key, float fallback) const;
  double DoubleOr(std::string_view key, double fallback) const;
  bool BoolOr(std::string_view key, bool fallback) const;
  std::string StringOr(std::string_view key, std::string fallback) const;

  bool Has(std::string_view key) const;
  // The path of key inside this object ("Options.Online[0].name").
  std::string PathOf(std::string_view key) const;
  // Throws DataError for key with the given problem ("must be above 0").
  [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
  const std::string& Source() const { return source_; }

  // Reads element value of an integer array at path; throws DataError when it is not one.
  static int32_t IntValue(const nlohmann::json& value, const std::string& source, const std::string& path);
  static float FloatValue(const nlohmann::json& value, const std::string& source, const std::string& path);
  static std::string StringValue(const nlohmann::json& value, const std::string& source, const std::string& path);

 private:
  const nlohmann::json& Required(std::string_view key) const;
  const nlohmann::json* Optional(std::string_view key) const;

  const nlohmann::json& object_;
  std::string source_;
  std::string path_;
};

}  // namespace orv
