/*
 * Converts between clock instants and fixed-width local-time text, going through std::tm and the
 * process time zone both ways. Parsing works in stages that rely on each other: the text's shape
 * is matched to a pattern, the fields are read and range-checked, mktime applies the zone, and the
 * result is checked against what the clock can hold.
 */
#include "engine/store/date_time.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace engine::store {
namespace {

// A '0' stands for any digit; every other character must match exactly.
constexpr std::string_view kPattern = "00/00/0000 00:00:00";

bool IsLeapYear(int year) {
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Does no checking of its own: the caller must have made sure these positions exist and hold
// digits.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

std::string FormatDateTime(std::chrono::system_clock::time_point time) {
  // floor, not to_time_t's truncation, so instants before 1970 don't round up a second.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const std::time_t whole = static_cast<std::time_t>(seconds.time_since_epoch().count());
  std::tm local{};
  if (localtime_r(&whole, &local) == nullptr) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::optional<std::chrono::system_clock::time_point> ParseDateTime(std::string_view text) {
  if (text.size() != kPattern.size()) return std::nullopt;
  for (std::size_t i = 0; i < kPattern.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  const int month = Digits(text, 0, 2);
  const int day = Digits(text, 3, 2);
  const int year = Digits(text, 6, 4);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  // The month is tested before DaysInMonth uses it as an array index. These checks are needed
  // because mktime would accept February 30 and quietly turn it into a date in March.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // let the zone rules decide whether daylight time applies
  errno = 0;
  const std::time_t whole = std::mktime(&local);
  // -1 is also one second before 1970; only an error when mktime says so.
  if (whole == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  // The clock counts in fine ticks (nanoseconds here), so it spans centuries, not millennia.
  using Clock = std::chrono::system_clock;
  // Both limits are rounded inward to whole seconds, so a value that passes can be converted to
  // the clock's ticks without overflowing.
  constexpr auto kEarliest = std::chrono::ceil<std::chrono::seconds>(Clock::time_point::min());
  constexpr auto kLatest = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max());
  if (whole < kEarliest.time_since_epoch().count() || whole > kLatest.time_since_epoch().count()) {
    return std::nullopt;
  }
  return Clock::time_point(std::chrono::seconds(whole));
}

}  // namespace engine::store
