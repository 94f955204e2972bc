#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

// Date-and-time texts as the backend's data writes them, read as seconds since 1970-01-01 UTC.
struct DateTimeHelper {
  // Accepts "2026-12-22", "2026-12-22 18:30", "2026-12-22T18:30:05", with optional fractions
  // of a second and "Z" or a "+02:00" offset, and "12/22/2026 6:30:05 PM" (month first, the hour
  // with or without AM/PM). A text without an offset is UTC. Nothing for any other text.
  static std::optional<int64_t> GetDateFromString(std::string_view text);
  // Seconds since 1970-01-01 UTC of a calendar date and time; nothing when out of range.
  static std::optional<int64_t> FromCivil(int year, int month, int day, int hour, int minute, int second);
};

}  // namespace orv
