#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class DropDown;
class SoundPlayer;
class TextInput;
}  // namespace engine

namespace game {

// The settings panel: four drop-downs (controls, music, sound, quality) and the driver's name,
// each loaded from its stored key at scene start and stored whenever the player changes it.
class Settings : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Settings";
  static void Describe(engine::TypeBuilder<Settings>& t);

  void Start() override;

  void DDControl();
  void DDMusic();
  void DDSound();
  void DDQuality();
  void IFDName();

  engine::DropDown* dropdownControl = nullptr;
  engine::DropDown* dropdownMusic = nullptr;
  engine::DropDown* dropdownSound = nullptr;
  engine::DropDown* dropdownQuality = nullptr;
  engine::TextInput* driverName = nullptr;
  engine::SoundPlayer* _music = nullptr;
  engine::SoundPlayer* clickSound = nullptr;

private:
  void ApplyVolumes();
};

}  // namespace game
