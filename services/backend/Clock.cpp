/*
 * Supplies the server's time, shifted by a fixed offset, and the calendar arithmetic on it. Weeks
 * are counted from Monday 1970-01-05 by floor division, and weekStart turns a week number back
 * into its first second. Times are written and read as ISO text in whole seconds.
 */
#include "backend/Clock.h"

#include <chrono>
#include <cstdio>

namespace orv::server {
namespace {
constexpr std::int64_t kDay = 86400, kWeek = 7 * kDay;
constexpr std::int64_t kFirstMonday = 4 * kDay;  // 1970-01-05

// Division rounding down, where C++ rounds towards zero. One second before the first Monday gives
// floorDiv(-1, 604800) = -1, not 0, so earlier times fall in negative weeks. The divisor must not
// be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since the epoch of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last. For 1970-01-05 the year becomes
  // 1969, era 4, with day 135084 of the era, and 584388 + 135084 - 719468 = 4.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

std::int64_t Clock::now() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + offset_;
}

// Second 345600 opens week 0 and second 950400 opens week 1.
std::int64_t weekVersion(std::int64_t t) { return floorDiv(t - kFirstMonday, kWeek); }
std::int64_t weekStart(std::int64_t version) { return kFirstMonday + version * kWeek; }

bool isWeeklyStatistic(std::string_view name) {
  constexpr std::string_view suffix = "CoinsWon";
  return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

std::string isoTime(std::int64_t t) {
  const std::chrono::sys_seconds tp{std::chrono::seconds{t}};
  const auto days = std::chrono::floor<std::chrono::days>(tp);
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss hms{tp - days};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::optional<std::int64_t> parseIsoTime(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s) != 7) return std::nullopt;
  if ((sep != 'T' && sep != ' ') || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
    return std::nullopt;
  return daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * kDay + h * 3600 + mi * 60 + s;
}

}  // namespace orv::server
