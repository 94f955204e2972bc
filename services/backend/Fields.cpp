/*
 * Reads one value at a time out of a request and throws ApiError at the first check that fails. A
 * handler calls parseObject once, then passes the object to the typed readers, which look fields
 * up through find and so treat an explicit null like an absent field. Both text readers end in
 * checkedText, which measures length in code points with utf8Length. Query values arrive as
 * strings, so they go through from_chars instead of the JSON type tests.
 */
#include "backend/Fields.h"

#include <charconv>

namespace orv::server::fields {

json parseObject(const std::string& body) {
  // With exceptions switched off, a syntax error comes back as a discarded value, so it is tested
  // first to get its own message.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) throw ApiError(400, "malformed", "the body is not valid JSON");
  if (!j.is_object()) throw ApiError(400, "malformed", "the body must be a JSON object");
  return j;
}

// The top bits of the lead byte give the sequence size: for bytes C3 A9, C3 >> 5 is 6, so n is 2,
// A9 >> 6 is 2, and length grows by 1. When the result is false, length holds a partial count.
bool utf8Length(std::string_view s, std::size_t& length) {
  length = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // This bound must be tested before the loop below reads s[i + k].
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    // Tab and newline are refused too, so a multi-line text fails.
    if (n == 1 && (c < 0x20 || c == 0x7f)) return false;
    i += n;
    ++length;
  }
  return true;
}

namespace {
// The pointer refers into obj and is valid only as long as obj is.
const json* find(const json& obj, const std::string& name) {
  auto it = obj.find(name);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

std::string checkedText(const json& v, const std::string& name, std::size_t minLen, std::size_t maxLen) {
  if (!v.is_string()) throw ApiError(400, "invalid_field", name + " must be a text", name);
  const auto& s = v.get_ref<const std::string&>();
  std::size_t len = 0;
  if (!utf8Length(s, len)) throw ApiError(400, "invalid_field", name + " holds control characters or bad UTF-8", name);
  if (len < minLen || len > maxLen)
    throw ApiError(400, "invalid_field",
                   name + " must have " + std::to_string(minLen) + " to " + std::to_string(maxLen) + " characters",
                   name);
  return s;
}
}  // namespace

std::string text(const json& obj, const std::string& name, std::size_t minLen, std::size_t maxLen) {
  const json* v = find(obj, name);
  if (!v) throw ApiError(400, "missing_field", name + " is required", name);
  return checkedText(*v, name, minLen, maxLen);
}

std::optional<std::string> optionalText(const json& obj, const std::string& name, std::size_t minLen,
                                        std::size_t maxLen) {
  const json* v = find(obj, name);
  if (!v) return std::nullopt;
  return checkedText(*v, name, minLen, maxLen);
}

bool boolean(const json& obj, const std::string& name, std::optional<bool> fallback) {
  const json* v = find(obj, name);
  if (!v) {
    // The fallback covers an absent or null field; a value of the wrong type still throws.
    if (fallback) return *fallback;
    throw ApiError(400, "missing_field", name + " is required", name);
  }
  if (!v->is_boolean()) throw ApiError(400, "invalid_field", name + " must be true or false", name);
  return v->get<bool>();
}

std::int64_t integer(const json& obj, const std::string& name, std::int64_t min, std::int64_t max) {
  const json* v = find(obj, name);
  if (!v) throw ApiError(400, "missing_field", name + " is required", name);
  std::int64_t n = 0;
  // is_number_integer is also true for unsigned values, so this branch comes first:
  // 9223372036854775808 read as int64 would turn negative.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) throw ApiError(400, "out_of_range", name + " is too large", name);
    n = static_cast<std::int64_t>(u);
  } else if (v->is_number_integer()) {
    n = v->get<std::int64_t>();
  } else {
    throw ApiError(400, "invalid_field", name + " must be a whole number", name);
  }
  if (n < min || n > max)
    throw ApiError(400, "out_of_range",
                   name + " must be between " + std::to_string(min) + " and " + std::to_string(max), name);
  return n;
}

std::int64_t queryInteger(const Request& req, const std::string& name, std::int64_t fallback, std::int64_t min,
                          std::int64_t max) {
  auto it = req.query.find(name);
  // An empty value, as in "?limit=", counts as absent, and the fallback is returned without a
  // range check.
  if (it == req.query.end() || it->second.empty()) return fallback;
  std::int64_t n = 0;
  const auto& s = it->second;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // "12x" parses as 12 but stops early, which the pointer test catches; ec catches overflow.
  if (ec != std::errc{} || p != s.data() + s.size())
    throw ApiError(400, "invalid_field", name + " must be a whole number", name);
  if (n < min || n > max)
    throw ApiError(400, "out_of_range",
                   name + " must be between " + std::to_string(min) + " and " + std::to_string(max), name);
  return n;
}

bool isName(std::string_view s, std::size_t maxLen) {
  if (s.empty() || s.size() > maxLen) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace orv::server::fields
