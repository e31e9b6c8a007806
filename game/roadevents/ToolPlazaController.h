#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class AnimationController;
class PhysicsBody;
}  // namespace engine

namespace game {

// On the bus. A toll stop freezes the bus at its booth until the toll is paid (or waived by
// a rewarded video), the toll lane is closed to traffic while the bus is in it, and a gate's
// barriers open while the bus passes.
class ToolPlazaController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ToolPlazaController";
  static void Describe(engine::TypeBuilder<ToolPlazaController>& t) {
    t.Field("Toolpanel", &ToolPlazaController::Toolpanel)
        .Field("BetaVersion", &ToolPlazaController::BetaVersion)
        .Field("FuelBtn", &ToolPlazaController::FuelBtn)
        .Op("ToolplazaCoins", &ToolPlazaController::ToolplazaCoins)
        .Op("WatchVedio", &ToolPlazaController::WatchVedio);
  }

  static constexpr int kToll = 500;

  engine::SceneObject* Toolpanel = nullptr;    // the toll panel: pay and video buttons
  engine::SceneObject* BetaVersion = nullptr;  // the HUD part hidden while the panel is up
  engine::SceneObject* FuelBtn = nullptr;      // the refuel button at a fuel stop

  // Takes the toll and releases the bus; short of coins it does nothing.
  void ToolplazaCoins();
  // Asks for a rewarded video; a finished one waives the toll.
  void WatchVedio();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::BoxVolume& other) override;
  void OnTriggerExit(engine::BoxVolume& other) override;

  // Read back by tests.
  engine::SceneObject* RememberedStop() const { return Sound; }
  bool VideoPending() const;

private:
  void Release();  // opens the booth, frees the bus, puts the HUD back
  engine::PhysicsBody* Body() const;
  void SetLaneBlocker(engine::SceneObject& lane, bool enabled);
  void SetStopVolume(engine::SceneObject& stop, bool enabled);

  engine::AnimationController* Gate1 = nullptr;
  engine::AnimationController* Gate2 = nullptr;
  engine::SceneObject* Sound = nullptr;  // the stop last entered (it holds a stop, not a sound)
};

}  // namespace game
