/*
 * Stores dates in the preferences as invariant text and reads them back, with the runtime clock's
 * current time as the fallback.
 */
#include "game/frontend/DateTimeExtension.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"

namespace game {

void DateTimeExtension::SaveDate(engine::Prefs& prefs, const engine::DateTime& _date, std::string_view Key) {
  prefs.SetString(Key, _date.ToInvariant());
}

engine::DateTime DateTimeExtension::GetSavedDate(engine::Runtime& runtime, std::string_view key) {
  const engine::DateTime now = runtime.GetClock().Now();
  auto& prefs = runtime.GetPrefs();
  // A key not yet saved gives now without a warning, while unreadable text is logged. Neither
  // writes now back, so a later call gets a later time.
  if (!prefs.HasKey(key)) return now;
  const std::string text = prefs.GetString(key);
  if (auto saved = engine::DateTime::ParseInvariant(text)) return *saved;
  runtime.GetLog().Warning("stored date \"" + std::string(key) + "\" = \"" + text +
                           "\" is not a date of the form MM/dd/yyyy HH:mm:ss; it counts as now");
  return now;
}

}  // namespace game
