#include "game/career/AudioSystem.h"

#include "engine/core/SceneObject.h"
#include "game/career/CareerUtil.h"
#include "game/state/Shared.h"

namespace game {

void AudioSystem::CarSoundFun() {
  bool& carsound = Shared(*this).AudioSystem.carsound;
  carsound = !carsound;
  engine::SceneObject* on = career::At(*this, soundbtnz, 0, "soundbtnz");
  engine::SceneObject* off = career::At(*this, soundbtnz, 1, "soundbtnz");
  // Was on: show the second picture, hide the first; and the reverse.
  career::Show(carsound ? on : off, true);
  career::Show(carsound ? off : on, false);
}

}  // namespace game
