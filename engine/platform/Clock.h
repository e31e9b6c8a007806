#pragma once
#include <functional>

#include "engine/platform/DateTime.h"

namespace engine {

// The device's local date and time; tests and scenarios put in a clock of their own.
class Clock {
public:
  using Source = std::function<DateTime()>;
  Clock() = default;
  explicit Clock(Source source) : source_(std::move(source)) {}

  DateTime Now() const { return source_ ? source_() : SystemNow(); }
  void SetSource(Source source) { source_ = std::move(source); }
  static DateTime SystemNow();

private:
  Source source_;
};

// A clock that stands still until moved, for tests and scenarios.
class ManualClock {
public:
  explicit ManualClock(DateTime start) : now_(start) {}
  DateTime Now() const { return now_; }
  void Set(DateTime t) { now_ = t; }
  void Advance(long long seconds) { now_ = now_.AddSeconds(seconds); }
  Clock::Source AsSource() {
    return [this] { return now_; };
  }

private:
  DateTime now_;
};

}  // namespace engine
