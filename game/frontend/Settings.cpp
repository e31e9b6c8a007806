/*
 * Ties each control of the panel to one stored key. Start() loads the keys into the controls
 * without raising change events and then sets both sound volumes; afterwards each DD method, or
 * IFDName(), writes its own control's value back when called. Controls and sound players may be
 * absent, and their step is then skipped.
 */
#include "game/frontend/Settings.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Widgets.h"
#include "game/state/Keys.h"

namespace game {

void Settings::Describe(engine::TypeBuilder<Settings>& t) {
  t.Field("dropdownControl", &Settings::dropdownControl)
      .Field("dropdownMusic", &Settings::dropdownMusic)
      .Field("dropdownSound", &Settings::dropdownSound)
      .Field("dropdownQuality", &Settings::dropdownQuality)
      .Field("driverName", &Settings::driverName)
      .Field("_music", &Settings::_music)
      .Field("clickSound", &Settings::clickSound);
  t.Op("DDControl", &Settings::DDControl)
      .Op("DDMusic", &Settings::DDMusic)
      .Op("DDSound", &Settings::DDSound)
      .Op("DDQuality", &Settings::DDQuality)
      .Op("IFDName", &Settings::IFDName);
}

namespace {
// The stored value is a drop-down index that works as a mute flag: 0 gives full volume, and 1 or
// anything else but 0 gives silence.
float VolumeFor(int muted) { return muted != 0 ? 0.0f : 1.0f; }
}  // namespace

void Settings::ApplyVolumes() {
  auto& prefs = GetPrefs();
  if (_music) _music->volume = VolumeFor(prefs.GetInt(keys::Music));
  if (clickSound) clickSound->volume = VolumeFor(prefs.GetInt(keys::Sound));
}

void Settings::Start() {
  auto& prefs = GetPrefs();
  // Showing the stored values raises no change notification: loading the panel stores nothing.
  // A value beyond a list's options (the main menu stores 2 for the button controls) is shown
  // as the nearest option and stays stored as it is.
  if (dropdownControl) dropdownControl->SetValueWithoutNotify(prefs.GetInt(keys::Control));
  if (dropdownMusic) dropdownMusic->SetValueWithoutNotify(prefs.GetInt(keys::Music));
  if (dropdownSound) dropdownSound->SetValueWithoutNotify(prefs.GetInt(keys::Sound));
  if (dropdownQuality) dropdownQuality->SetValueWithoutNotify(prefs.GetInt(keys::Quality));
  if (driverName) driverName->SetTextWithoutNotify(prefs.GetString(keys::DName));
  // The quiet setters above do not run DDMusic() or DDSound(), so the volumes have to be set here.
  ApplyVolumes();
}

void Settings::DDControl() {
  if (dropdownControl) GetPrefs().SetInt(keys::Control, dropdownControl->Value());
}

void Settings::DDMusic() {
  if (!dropdownMusic) return;
  GetPrefs().SetInt(keys::Music, dropdownMusic->Value());
  // The volume is taken from the key just written, by the same rule as at start, so the change is
  // heard without reloading the scene.
  if (_music) _music->volume = VolumeFor(GetPrefs().GetInt(keys::Music));
}

void Settings::DDSound() {
  if (!dropdownSound) return;
  GetPrefs().SetInt(keys::Sound, dropdownSound->Value());
  if (clickSound) clickSound->volume = VolumeFor(GetPrefs().GetInt(keys::Sound));
}

void Settings::DDQuality() {
  if (dropdownQuality) GetPrefs().SetInt(keys::Quality, dropdownQuality->Value());
}

void Settings::IFDName() {
  if (driverName) GetPrefs().SetString(keys::DName, driverName->Text());
}

}  // namespace game
