/*
 * Turns the system time into local calendar fields, adding back tm's offsets: years count from
 * 1900, months from 0.
 */
#include "engine/platform/Clock.h"

#include <ctime>

namespace engine {

DateTime Clock::SystemNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace engine
