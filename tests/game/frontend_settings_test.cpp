// The settings panel: widgets loaded from the store at start, changes stored at once and kept
// across a restart, music and click volumes following their choices.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/Settings.h"
#include "game/state/Keys.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// The panel with its widgets, each change notification bound to its operation as content does.
Settings& BuildPanel(Harness& h) {
  auto& settings = h.Add<Settings>("Panel");
  // The field is a reference to the panel's own pointer, so the helper can store the new widget in
  // it. The operation is bound by its name as text, so renaming one in Settings means changing it
  // here too.
  auto dropDown = [&](const char* path, engine::DropDown*& field, const char* op, int options) {
    auto& d = h.Add<engine::DropDown>(path);
    // The number of options fixes the valid values: four for quality allow 0 to 3.
    for (int i = 0; i < options; ++i) d.options.push_back("option " + std::to_string(i));
    d.onValueChanged.push_back({&settings, op, {}});
    field = &d;
  };
  dropDown("Panel/Control", settings.dropdownControl, "DDControl", 3);
  dropDown("Panel/Music", settings.dropdownMusic, "DDMusic", 2);
  dropDown("Panel/Sound", settings.dropdownSound, "DDSound", 2);
  dropDown("Panel/Quality", settings.dropdownQuality, "DDQuality", 4);
  settings.driverName = &h.Add<engine::TextInput>("Panel/Name");
  settings.driverName->onEditEnd.push_back({&settings, "IFDName", {}});
  settings._music = &h.Add<engine::SoundPlayer>("Music");
  settings.clickSound = &h.Add<engine::SoundPlayer>("Click");
  // Half volume is neither of the two values the panel sets, so a later 0 or 1 must come from
  // Settings.
  settings._music->volume = 0.5f;
  settings.clickSound->volume = 0.5f;
  return settings;
}

TEST(Settings, AnEmptyStoreShowsOptionZeroAnEmptyNameAndFullVolume) {
  Harness h;
  Settings& s = BuildPanel(h);
  // The stored values are read in the first frame, so whatever a test puts in the store or changes
  // on a widget must come before it.
  h.Frame();
  for (auto* d : {s.dropdownControl, s.dropdownMusic, s.dropdownSound, s.dropdownQuality}) EXPECT_EQ(d->Value(), 0);
  EXPECT_EQ(s.driverName->Text(), "");
  // Option 0 means on, so an empty store gives full volume and option 1 silences.
  EXPECT_EQ(s._music->volume, 1);
  EXPECT_EQ(s.clickSound->volume, 1);
  // Loading the panel stores nothing.
  EXPECT_EQ(static_cast<engine::MemoryPrefsStorage&>(h.Prefs().Storage()).writes, 0);
}

TEST(Settings, ChoicesAreStoredAtOnceAndShownAgainAfterARestart) {
  auto storage = std::make_unique<engine::MemoryPrefsStorage>();
  // Moving the unique_ptr does not move the storage itself, so this pointer stays good until the
  // first harness is destroyed.
  auto* values = &storage->values;
  {
    Harness::Options options;
    options.storage = std::move(storage);
    Harness h(std::move(options));
    Settings& s = BuildPanel(h);
    h.Frame();
    s.dropdownControl->SetValue(1);
    s.dropdownMusic->SetValue(1);
    // No frame has run since the choice, so the volume follows from the change notification alone.
    EXPECT_EQ(s._music->volume, 0);  // silenced at once
    s.dropdownSound->SetValue(1);
    EXPECT_EQ(s.clickSound->volume, 0);
    s.dropdownQuality->SetValue(3);
    s.driverName->Focus();
    s.driverName->TypeText("Ana");
    // Submit ends the edit, and it is the end of the edit that stores the name.
    s.driverName->Submit();
    EXPECT_EQ(h.Prefs().GetInt(keys::Control), 1);
    EXPECT_EQ(h.Prefs().GetInt(keys::Music), 1);
    EXPECT_EQ(h.Prefs().GetInt(keys::Sound), 1);
    EXPECT_EQ(h.Prefs().GetInt(keys::Quality), 3);
    EXPECT_EQ(h.Prefs().GetString(keys::DName), "Ana");
    s.dropdownMusic->SetValue(0);
    EXPECT_EQ(s._music->volume, 1);  // back on
    // The values are copied while the first harness still owns them. The pointer was emptied by
    // the move above, so it can carry the copy out to the second harness.
    auto restart = std::make_unique<engine::MemoryPrefsStorage>();
    restart->values = *values;
    storage = std::move(restart);
  }
  Harness::Options options;
  options.storage = std::move(storage);
  Harness h(std::move(options));
  Settings& s = BuildPanel(h);
  h.Frame();
  EXPECT_EQ(s.dropdownControl->Value(), 1);
  EXPECT_EQ(s.dropdownMusic->Value(), 0);
  EXPECT_EQ(s.dropdownSound->Value(), 1);
  EXPECT_EQ(s.dropdownQuality->Value(), 3);
  EXPECT_EQ(s.driverName->Text(), "Ana");
  // Nobody touches a list after the restart, so both volumes come from the stored choices: music 0
  // is on, sound 1 is silent.
  EXPECT_EQ(s._music->volume, 1);
  EXPECT_EQ(s.clickSound->volume, 0);
}

// The main menu stores 2 for the button controls; a two-option list shows it without
// rewriting it.
TEST(Settings, AStoredValueBeyondTheListStaysAsItIs) {
  Harness h;
  h.Prefs().SetInt(keys::Control, 2);
  Settings& s = BuildPanel(h);
  // Cut from three options to two before the first frame, so the stored 2 has no entry and the
  // last one, 1, is shown.
  s.dropdownControl->options.resize(2);
  h.Frame();
  EXPECT_EQ(s.dropdownControl->Value(), 1);
  // Showing the nearest entry must not count as a choice, or opening the panel would turn the
  // stored 2 into 1.
  EXPECT_EQ(h.Prefs().GetInt(keys::Control), 2);
}

TEST(Settings, QualityChangesNothingElse) {
  Harness h;
  Settings& s = BuildPanel(h);
  h.Frame();
  s.dropdownQuality->SetValue(2);
  EXPECT_EQ(h.Prefs().GetInt(keys::Quality), 2);
  // Checks for the key and not the value, because a 0 written by mistake would read like an unset
  // choice.
  for (auto key : {keys::Control, keys::Music, keys::Sound}) EXPECT_FALSE(h.Prefs().HasKey(key));
  EXPECT_EQ(s._music->volume, 1);
}

}  // namespace
}  // namespace game
