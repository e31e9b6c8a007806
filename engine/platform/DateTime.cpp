/*
 * Converts calendar fields to and from a count of seconds, and to and from two fixed text forms.
 * Arithmetic goes through the count: the date becomes whole days, the time of day is added, and
 * FromSeconds splits the sum again. Parsing moves one position through the text, stops at the
 * first mismatch, and then lets Valid decide whether the fields name a real date. ToSeconds and
 * the formatters use the fields unchecked.
 */
#include "engine/platform/DateTime.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's formulas.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February count with the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since March 1: April 1 gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Months 10 and 11 after March are January and February, which is why the year below gains one
  // for them.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month must already be 1 to 12, as it indexes the table; Valid tests it first.
  return month == 2 && leap ? 29 : days[month - 1];
}

// Reads exactly `width` digits.
bool Digits(std::string_view text, std::size_t& pos, int width, int& out) {
  // On failure out keeps its value, but pos may have moved past some digits, so callers give up
  // rather than retry.
  if (pos + static_cast<std::size_t>(width) > text.size()) return false;
  int v = 0;
  for (int i = 0; i < width; ++i) {
    char c = text[pos++];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}
}  // namespace

std::int64_t DateTime::ToSeconds() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
         std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

namespace {
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59.
constexpr std::int64_t kFirstSecond = -62135596800;
constexpr std::int64_t kLastSecond = 253402300799;
}  // namespace

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  // Within the calendar's span the sum cannot overflow; beyond it the result is held anyway.
  return FromSeconds(ToSeconds() + std::clamp(seconds, 2 * kFirstSecond, 2 * kLastSecond));
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
  seconds = std::clamp(seconds, kFirstSecond, kLastSecond);
  // Rounds down, not toward zero, so rest is never negative: -1 gives day -1 and rest 86399, which
  // is 1969-12-31 23:59:59.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  std::int64_t rest = seconds - days * 86400;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

bool DateTime::Valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::string DateTime::ToInvariant() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
  return buf;
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text) {
  DateTime t;
  std::size_t p = 0;
  if (!Digits(text, p, 2, t.month) || !Expect(text, p, '/') || !Digits(text, p, 2, t.day) || !Expect(text, p, '/') ||
      !Digits(text, p, 4, t.year) || !Expect(text, p, ' ') || !Digits(text, p, 2, t.hour) || !Expect(text, p, ':') ||
      !Digits(text, p, 2, t.minute) || !Expect(text, p, ':') || !Digits(text, p, 2, t.second) || p != text.size())
    return std::nullopt;
  // Digits checks only the shape, so 02/30/2024 gets this far and is refused here.
  if (!t.Valid()) return std::nullopt;
  return t;
}

std::string DateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) {
  DateTime t;
  std::size_t p = 0;
  if (!Digits(text, p, 4, t.year) || !Expect(text, p, '-') || !Digits(text, p, 2, t.month) || !Expect(text, p, '-') ||
      !Digits(text, p, 2, t.day))
    return std::nullopt;
  // A date alone is accepted and keeps the default midnight; anything after it must be a complete
  // time with nothing trailing.
  if (p < text.size()) {
    if (!(Expect(text, p, ' ') || Expect(text, p, 'T')) || !Digits(text, p, 2, t.hour) || !Expect(text, p, ':') ||
        !Digits(text, p, 2, t.minute) || !Expect(text, p, ':') || !Digits(text, p, 2, t.second) || p != text.size())
      return std::nullopt;
  }
  if (!t.Valid()) return std::nullopt;
  return t;
}

}  // namespace engine
