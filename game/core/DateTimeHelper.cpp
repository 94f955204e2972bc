/*
 * Converts date text to seconds since 1970 in UTC. The separator after the first number picks the
 * form: a dash means year-month-day with an optional time and zone, a slash means month/day/year
 * with an optional time and AM or PM. A cursor moves through the trimmed text while the parts are
 * collected, and FromCivil then checks their ranges and does the day count. Any mismatch or
 * leftover text gives nullopt.
 */
#include "game/core/DateTimeHelper.h"

#include <cctype>
#include <string>

namespace orv {
namespace {

// A small cursor over the text; every read fails softly.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool End() const { return i >= s.size(); }
  char Peek() const { return End() ? '\0' : s[i]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Reads minDigits..maxDigits decimal digits.
  bool Number(int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    // Stops at maxDigits even if more digits follow; the extra ones then fail the caller's next
    // separator or end check. The largest maximum used is 9 digits, which fits an int.
    while (n < maxDigits && !End() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    out = v;
    return n >= minDigits;
  }
  void SkipSpaces() {
    while (!End() && s[i] == ' ') ++i;
  }
};

bool ReadTime(Cursor& c, int& h, int& m, int& sec) {
  h = m = sec = 0;
  if (!c.Number(1, 2, h) || !c.Take(':') || !c.Number(2, 2, m)) return false;
  if (c.Take(':')) {
    if (!c.Number(2, 2, sec)) return false;
    if (c.Take('.')) {
      // The fraction is checked for form and then dropped, so times are cut to whole seconds.
      int frac = 0;
      if (!c.Number(1, 9, frac)) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<int64_t> DateTimeHelper::FromCivil(int y, int mo, int d, int h, int mi, int s) {
  static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes DAYS. February has 29 there, and the leap test below
  // refuses the 29th in other years: 1900 fails, 2000 passes.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DAYS[mo - 1]) return std::nullopt;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  // Days from civil date (proleptic Gregorian).
  const int yy = y - (mo <= 2);
  // Years are counted from March, so the leap day falls at the end. For 1970-01-01: yy = 1969, era
  // = 4, yoe = 369, doy = 306, doe = 135080, and 584388 + 135080 - 719468 = 0 days.
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = int64_t(era) * 146097 + doe - 719468;
  return days * 86400 + h * 3600 + mi * 60 + s;
}

std::optional<int64_t> DateTimeHelper::GetDateFromString(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  Cursor c{text};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int offsetSeconds = 0;
  int first = 0;
  if (!c.Number(1, 4, first)) return std::nullopt;
  // The cursor started at 0, so its position is the number of digits read; the dash form needs
  // exactly four.
  const size_t firstDigits = c.i;
  if (c.Take('-')) {
    y = first;
    if (firstDigits != 4 || !c.Number(2, 2, mo) || !c.Take('-') || !c.Number(2, 2, d)) return std::nullopt;
    if (!c.End()) {
      if (!c.Take('T') && !c.Take(' ')) return std::nullopt;
      if (!ReadTime(c, h, mi, s)) return std::nullopt;
      // With no zone given the offset stays 0, so the time is taken as UTC.
      if (c.Take('Z')) {
      } else if (c.Peek() == '+' || c.Peek() == '-') {
        const int sign = c.Peek() == '-' ? -1 : 1;
        ++c.i;
        int oh = 0, om = 0;
        if (!c.Number(2, 2, oh)) return std::nullopt;
        // The colon is optional: both +0200 and +02:00 are read.
        c.Take(':');
        if (!c.Number(2, 2, om) || oh > 14 || om > 59) return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
      }
    }
  } else if (c.Take('/')) {
    mo = first;
    if (!c.Number(1, 2, d) || !c.Take('/') || !c.Number(4, 4, y)) return std::nullopt;
    c.SkipSpaces();
    if (!c.End()) {
      if (!ReadTime(c, h, mi, s)) return std::nullopt;
      c.SkipSpaces();
      if (!c.End()) {
        const std::string rest(text.substr(c.i));
        // This applies only when a suffix follows; without one, 17:30 is read as a 24-hour time.
        if (h < 1 || h > 12) return std::nullopt;
        if (rest == "AM" || rest == "am") {
          // 12 AM becomes hour 0 and 12 PM stays 12, while 5 PM becomes 17.
          if (h == 12) h = 0;
        } else if (rest == "PM" || rest == "pm") {
          if (h != 12) h += 12;
        } else {
          return std::nullopt;
        }
        // The suffix was compared as a whole, so the cursor must jump to the end to pass the final
        // check.
        c.i = text.size();
      }
    }
  } else {
    return std::nullopt;
  }
  if (!c.End()) return std::nullopt;
  auto t = FromCivil(y, mo, d, h, mi, s);
  if (!t) return std::nullopt;
  // A zone ahead of UTC is subtracted: 02:00+02:00 is 00:00 UTC.
  return *t - offsetSeconds;
}

}  // namespace orv
