/*
 * Checks and converts the fields of one JSON object, throwing DataError with the source and the
 * field's path when a value has the wrong type or range. The typed getters go through Required,
 * which goes through Optional, so an absent field and a null one count as the same thing. Object
 * and Element return new readers with a longer path, so nested failures name the full route.
 * Readers hold a reference to the JSON, which must outlive them.
 */
#include "game/core/JsonFields.h"

#include <limits>

namespace orv {

// The object is kept by reference, so a reader built straight from the temporary result of
// ParseObject would dangle after that statement.
JsonFields::JsonFields(const nlohmann::json& object, std::string source, std::string path)
    : object_(object), source_(std::move(source)), path_(std::move(path)) {
  if (!object_.is_object()) throw DataError(source_, path_, path_.empty() ? "is not a JSON object" : "must be an object");
}

nlohmann::json JsonFields::ParseObject(std::string_view text, const std::string& source) {
  // The false turns off the parser's exceptions; bad text comes back as a discarded value, which
  // becomes a DataError instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) throw DataError(source, "", "is not valid JSON");
  if (!j.is_object()) throw DataError(source, "", "is not a JSON object");
  return j;
}

std::string JsonFields::PathOf(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFields::Fail(std::string_view key, const std::string& problem) const {
  throw DataError(source_, PathOf(key), problem);
}

bool JsonFields::Has(std::string_view key) const { return Optional(key) != nullptr; }

const nlohmann::json* JsonFields::Optional(std::string_view key) const {
  auto it = object_.find(key);
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

const nlohmann::json& JsonFields::Required(std::string_view key) const {
  const nlohmann::json* v = Optional(key);
  // Fail never returns, so v is not null below.
  if (!v) Fail(key, "is missing");
  return *v;
}

int32_t JsonFields::IntValue(const nlohmann::json& v, const std::string& source, const std::string& path) {
  if (v.is_number_integer()) {
    // Unsigned values are compared as uint64_t because 18446744073709551615 read as int64_t would
    // be -1 and pass the range check. A number written as 5.0 is stored as floating point and is
    // refused further down.
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                             : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                   v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) throw DataError(source, path, "is out of the 32-bit integer range");
    return static_cast<int32_t>(v.get<int64_t>());
  }
  throw DataError(source, path, "must be an integer");
}

float JsonFields::FloatValue(const nlohmann::json& v, const std::string& source, const std::string& path) {
  // Integers pass too, so 2 reads as 2.0.
  if (!v.is_number()) throw DataError(source, path, "must be a number");
  return v.get<float>();
}

std::string JsonFields::StringValue(const nlohmann::json& v, const std::string& source, const std::string& path) {
  if (!v.is_string()) throw DataError(source, path, "must be a text");
  return v.get<std::string>();
}

int32_t JsonFields::Int(std::string_view key) const { return IntValue(Required(key), source_, PathOf(key)); }
float JsonFields::Float(std::string_view key) const { return FloatValue(Required(key), source_, PathOf(key)); }
double JsonFields::Double(std::string_view key) const {
  const auto& v = Required(key);
  if (!v.is_number()) Fail(key, "must be a number");
  return v.get<double>();
}
bool JsonFields::Bool(std::string_view key) const {
  const auto& v = Required(key);
  if (!v.is_boolean()) Fail(key, "must be true or false");
  return v.get<bool>();
}
std::string JsonFields::String(std::string_view key) const { return StringValue(Required(key), source_, PathOf(key)); }

JsonFields JsonFields::Object(std::string_view key) const { return JsonFields(Required(key), source_, PathOf(key)); }

const nlohmann::json& JsonFields::Array(std::string_view key) const {
  const auto& v = Required(key);
  if (!v.is_array()) Fail(key, "must be an array");
  return v;
}

// With path "Options" and key "Online", element 0 gets the path "Options.Online[0]". The index
// must be below the array's size; otherwise at throws the library's own exception, not DataError.
JsonFields JsonFields::Element(std::string_view arrayKey, size_t i) const {
  return JsonFields(Array(arrayKey).at(i), source_, PathOf(arrayKey) + "[" + std::to_string(i) + "]");
}

int32_t JsonFields::IntOr(std::string_view key, int32_t fallback) const { return Has(key) ? Int(key) : fallback; }
float JsonFields::FloatOr(std::string_view key, float fallback) const { return Has(key) ? Float(key) : fallback; }
double JsonFields::DoubleOr(std::string_view key, double fallback) const { return Has(key) ? Double(key) : fallback; }
bool JsonFields::BoolOr(std::string_view key, bool fallback) const { return Has(key) ? Bool(key) : fallback; }
std::string JsonFields::StringOr(std::string_view key, std::string fallback) const {
  return Has(key) ? String(key) : fallback;
}

}  // namespace orv
