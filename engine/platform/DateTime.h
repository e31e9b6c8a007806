#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time to the second.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  // Seconds since 1970-01-01 00:00:00 of the same local calendar (no time zone involved).
  std::int64_t ToSeconds() const;
  // Times before year 1 or after year 9999 are held at the calendar's first or last second.
  static DateTime FromSeconds(std::int64_t seconds);
  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddMinutes(std::int64_t minutes) const { return AddSeconds(minutes * 60); }
  bool Valid() const;

  // "MM/dd/yyyy HH:mm:ss", the invariant form.
  std::string ToInvariant() const;
  static std::optional<DateTime> ParseInvariant(std::string_view text);
  // "yyyy-MM-dd HH:mm:ss", the form scenarios and logs use.
  std::string ToIso() const;
  static std::optional<DateTime> ParseIso(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace engine
