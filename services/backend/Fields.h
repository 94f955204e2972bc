#pragma once
// Reading a request body's fields: every wrong type, missing field or out-of-range value is an
// ApiError 400 naming the field, so a handler only sees valid values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/HttpTypes.h"

namespace orv::server::fields {

using nlohmann::json;

json parseObject(const std::string& body);  // 400 "malformed" unless a JSON object

std::string text(const json& obj, const std::string& name, std::size_t minLen, std::size_t maxLen);
std::optional<std::string> optionalText(const json& obj, const std::string& name, std::size_t minLen,
                                        std::size_t maxLen);
bool boolean(const json& obj, const std::string& name, std::optional<bool> fallback = std::nullopt);
std::int64_t integer(const json& obj, const std::string& name, std::int64_t min, std::int64_t max);

// Query parameters: absent gives the fallback; present must be an integer in range.
std::int64_t queryInteger(const Request& req, const std::string& name, std::int64_t fallback, std::int64_t min,
                          std::int64_t max);

// Names of statistics, content files, events, tags: 1..128 of [A-Za-z0-9_.-].
bool isName(std::string_view s, std::size_t maxLen = 128);
// Counts UTF-8 code points; false for invalid UTF-8 or control characters.
bool utf8Length(std::string_view s, std::size_t& length);

}  // namespace orv::server::fields
