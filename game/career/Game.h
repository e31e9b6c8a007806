#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
}

namespace game {

class Pickup;

// The bus's door controller: the door-open and door-close buttons, the door animation and
// the switch between the follow camera and the boarding camera.
class Game : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "Game";
  static void Describe(engine::TypeBuilder<Game>& t);

  static constexpr float kReleased = 0.01f;  // drag once the doors close

  engine::SceneObject* doorBuuton = nullptr;
  engine::SceneObject* doorCloseButton = nullptr;
  engine::SceneObject* rccCam = nullptr;
  engine::SceneObject* busCam = nullptr;
  engine::AnimationController* doorAnimation = nullptr;  // "DoorOpen"
  std::vector<Pickup*> passengerpick;                    // by MainMenu.LevelNumber
  engine::SceneObject* activepassenger = nullptr;

  void DoorOpen();
  void DoorClose();
  // The station the bus stands at: a level may have several, and the doors open onto this one.
  void Arrived(Pickup& station) { arrived_ = &station; }

private:
  Pickup* arrived_ = nullptr;
};

}  // namespace game
