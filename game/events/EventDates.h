#pragma once
#include <cstdint>
#include <string>

namespace orv {

// Times as the event, leaderboard and news screens write them, from seconds since 1970 UTC.
struct EventDates {
  // "JANUARY 05,2024": month name, two-digit day, comma, year, in upper case.
  static std::string LongDate(int64_t utc);
  // Start and end joined by " - ", each as LongDate.
  static std::string DateLine(int64_t startUtc, int64_t endUtc);
  // "05.03.2021": day, month, year joined by dots.
  static std::string DottedDate(int64_t utc);
  // "JAN 5": upper-case month abbreviation and day.
  static std::string MonthDay(int64_t utc);
  // "2d 3h 5m": the days, hours and minutes components of a span (nothing below zero).
  static std::string Span(int64_t seconds);
  // "2026-12-24T14:05:09Z", which DateTimeHelper reads back.
  static std::string Iso(int64_t utc);
  // Calendar date of a time, for "the same day" comparisons.
  static int64_t DayNumber(int64_t utc);
};

}  // namespace orv
