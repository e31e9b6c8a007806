#pragma once

namespace engine {
class Runtime;
}

namespace game {

// Points the vehicle package's engine-sound gate at ControlButton.enginestart, so engine
// sounds run only once the engine was started from a HUD. Safe to call more than once.
void ConnectVehicle(engine::Runtime& runtime);

}  // namespace game
