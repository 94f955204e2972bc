#pragma once
// The server's clock (seconds since the epoch, UTC) and the weekly leaderboard calendar. The
// offset lets tests put the server on either side of a week boundary.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::server {

class Clock {
 public:
  explicit Clock(std::int64_t offsetSeconds = 0) : offset_(offsetSeconds) {}
  std::int64_t now() const;
  std::int64_t offset() const { return offset_; }

 private:
  std::int64_t offset_;
};

// Weeks start on Monday 00:00 UTC; version n is the n-th week since the first Monday of 1970.
// A statistic's version is taken from the time of each write, so no reset job is needed.
std::int64_t weekVersion(std::int64_t t);
std::int64_t weekStart(std::int64_t version);
bool isWeeklyStatistic(std::string_view name);  // the "CoinsWon" family

std::string isoTime(std::int64_t t);  // 2024-01-08T00:00:00Z
// Accepts "YYYY-MM-DDTHH:MM:SS" with an optional "Z" or fraction, or a space instead of 'T'.
std::optional<std::int64_t> parseIsoTime(std::string_view text);

}  // namespace orv::server
