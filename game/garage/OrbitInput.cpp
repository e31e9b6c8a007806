/*
 * Keeps one OrbitInput per runtime as a service, made by the first caller and shared by later
 * ones.
 */
#include "game/garage/OrbitInput.h"

#include <memory>

#include "engine/core/Runtime.h"

namespace game {

OrbitInput& OrbitInput::Of(engine::Runtime& runtime) {
  if (OrbitInput* existing = runtime.Service<OrbitInput>()) return *existing;
  auto input = std::make_shared<OrbitInput>();
  // Taken before the move below empties input.
  OrbitInput* raw = input.get();
  runtime.SetService(std::move(input));
  return *raw;
}

}  // namespace game
