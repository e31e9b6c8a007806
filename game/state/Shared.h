#pragma once
#include "game/state/SharedState.h"

namespace engine {
class Runtime;
class Behaviour;
}  // namespace engine

namespace game {

// The run's shared state; InstallGame puts one fresh SharedState into every Runtime.
SharedState& Shared(engine::Runtime& runtime);
SharedState& Shared(const engine::Behaviour& behaviour);

}  // namespace game
