#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/career/BusContacts.h"

namespace engine {
class Camera;
}

namespace game {

class ControlButton;

// The mission handler on the player's bus. At scene start it sets the chosen level up (its
// object group, the start marker, view distance and control layout); while driving it reacts
// to the trigger volumes the bus enters by their tag, holds the bus through the drag of its
// physics body and hands the result to the HUD: complete, coin panel, fuel panel, fail. The
// police check and the gate raise the shared flags the roadside characters follow.
class PlayerScript : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "PlayerScript";
  static void Describe(engine::TypeBuilder<PlayerScript>& t);

  // Drag of the bus's body: released, held, held at a police check.
  static constexpr float kDriving = 0.05f;
  static constexpr float kHeld = 2;
  static constexpr float kPoliceHeld = 8;

  std::vector<engine::SceneObject*> levels;    // by MainMenu.LevelNumber
  std::vector<engine::SceneObject*> startPos;  // by MainMenu.LevelNumber
  std::vector<engine::SceneObject*> endpoint;  // by MenuScene.LevelNo
  engine::Camera* myCamera = nullptr;
  std::vector<engine::SceneObject*> control;  // the two on-screen control layouts
  engine::SceneObject* rcccam = nullptr;      // the follow camera
  engine::SceneObject* turnleft = nullptr;
  engine::SceneObject* turnright = nullptr;
  engine::SceneObject* gostraight = nullptr;
  std::vector<engine::SceneObject*> door;  // at least 6, with disabled animation controllers
  ControlButton* CB = nullptr;
  ControlButton* CB2 = nullptr;

  void Start() override;
  void OnDisable() override { contacts_.Forget(); }
  void OnTriggerEnter(engine::BoxVolume& other) override;
  void OnTriggerExit(engine::BoxVolume& other) override;

private:
  engine::Sequence completecal();
  engine::Sequence stopcal();
  engine::Sequence fuelcal();
  engine::Sequence policecal();
  engine::Sequence dooropn();
  void SetDrag(float drag);
  void ShowHint(engine::SceneObject* hint);
  // The drag of a hold on the road; once the result shows, the finish's hold stays as it is.
  void SetDragInPlay(float drag);
  // A HUD shows the level complete or failed panel.
  bool LevelOver() const;
  void FirstChildVolume(engine::SceneObject& trigger, bool enabled);
  template <class Fn>
  void BothHuds(Fn fn);

  career::BusContacts contacts_;
};

}  // namespace game
