#pragma once
#include <string_view>

#include "engine/platform/DateTime.h"

namespace engine {
class Prefs;
class Runtime;
}  // namespace engine

namespace game {

// Stores and reads back a local date and time as a stored string. The text is always the
// invariant "MM/dd/yyyy HH:mm:ss", whatever the device's language, so a stored value still
// reads after a locale change.
struct DateTimeExtension {
  static void SaveDate(engine::Prefs& prefs, const engine::DateTime& _date, std::string_view Key);
  // The stored date, or the current local time when the key is absent. A stored value that is
  // not such a date also counts as now, with a log line, so the reward panel always goes on.
  static engine::DateTime GetSavedDate(engine::Runtime& runtime, std::string_view key);
};

}  // namespace game
