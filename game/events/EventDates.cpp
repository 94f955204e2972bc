/*
 * Formats UTC seconds as calendar text without the C library's time functions or any time zone.
 * FloorDiv turns seconds into a day number, FromDays turns that into year, month and day, and the
 * formatters print those parts. Span differs: it takes a duration, not a point in time.
 */
#include "game/events/EventDates.h"

#include <algorithm>
#include <cstdio>

namespace orv {
namespace {

const char* const MONTHS[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

struct Civil {
  int64_t year;
  int month, day;
};

// Rounds towards minus infinity, where plain division rounds towards zero. One second before 1970
// gives day -1, not day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 to a proleptic Gregorian date.
Civil FromDays(int64_t z) {
  // Shifts the count to start at 1 March of year 0, so a leap day falls at the end of its year.
  // Day 0 becomes 719468: era 4, yoe 369, doy 306 and mp 10, which is 1 January 1970.
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  return {yoe + era * 400 + (month <= 2), month, day};
}

Civil DateOf(int64_t utc) { return FromDays(FloorDiv(utc, 86400)); }

}  // namespace

int64_t EventDates::DayNumber(int64_t utc) { return FloorDiv(utc, 86400); }

std::string EventDates::LongDate(int64_t utc) {
  const Civil c = DateOf(utc);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s %02d,%lld", MONTHS[c.month - 1], c.day, static_cast<long long>(c.year));
  return buf;
}

std::string EventDates::DateLine(int64_t startUtc, int64_t endUtc) { return LongDate(startUtc) + " - " + LongDate(endUtc); }

std::string EventDates::DottedDate(int64_t utc) {
  const Civil c = DateOf(utc);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%lld", c.day, c.month, static_cast<long long>(c.year));
  return buf;
}

std::string EventDates::MonthDay(int64_t utc) {
  const Civil c = DateOf(utc);
  // The day is not padded here, unlike in LongDate: day 0 gives "JAN 1".
  return std::string(MONTHS[c.month - 1], 3) + " " + std::to_string(c.day);
}

std::string EventDates::Iso(int64_t utc) {
  const Civil c = DateOf(utc);
  // Floored division keeps this within 0 to 86399 even before 1970, so -1 prints as 23:59:59.
  const int64_t s = utc - FloorDiv(utc, 86400) * 86400;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(c.year), c.month, c.day,
                static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60));
  return buf;
}

std::string EventDates::Span(int64_t seconds) {
  // A span already past shows as zero. Leftover seconds are dropped: 93784 gives "1d 2h 3m".
  seconds = std::max<int64_t>(seconds, 0);
  const int64_t d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60;
  return std::to_string(d) + "d " + std::to_string(h) + "h " + std::to_string(m) + "m";
}

}  // namespace orv
