/*
 * Sets a runtime up for the game and hands out the one SharedState through which the game's
 * components talk to each other. InstallGame registers the types, stores a new state as a runtime
 * service and then connects the vehicle side. Shared looks that service up on each call, so the
 * reference it returns belongs to the runtime, not to the caller.
 */
#include "game/Install.h"

#include <cassert>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/career/VehicleLink.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"
#include "packages/PackageTypes.h"

namespace game {

SharedState& Shared(engine::Runtime& runtime) {
  SharedState* state = runtime.Service<SharedState>();
  assert(state && "InstallGame was not called on this runtime");
  if (!state) {
    // Safe for the player: a run without the game installed gets its state on first use.
    auto fresh = std::make_shared<SharedState>();
    // The raw pointer is taken before the move, because fresh is empty afterwards and the runtime
    // holds the state from then on.
    state = fresh.get();
    runtime.SetService(std::move(fresh));
  }
  return *state;
}

SharedState& Shared(const engine::Behaviour& behaviour) { return Shared(behaviour.GetRuntime()); }

void RegisterGameTypes() {
  packages::RegisterVehicleTypes();
  packages::RegisterTrafficTypes();
  packages::RegisterWaypointsTypes();
  packages::RegisterMinimapTypes();
  packages::RegisterAdsTypes();
  packages::RegisterGalleryTypes();
  packages::RegisterShareTypes();
  RegisterCareerTypes();
  RegisterRoadEventTypes();
  RegisterParkingTypes();
  RegisterFrontendTypes();
  RegisterGarageTypes();
  RegisterWorldTypes();
  RegisterServicesTypes();
}

void InstallGame(engine::Runtime& runtime) {
  RegisterGameTypes();
  runtime.SetService(std::make_shared<SharedState>());
  ConnectVehicle(runtime);  // engine sounds wait for the HUD's engine start, in every scene
  runtime.GetScenes().SetBuildList(
      {std::string(scenes::MainMenu), std::string(scenes::city), std::string(scenes::parking)});
}

}  // namespace game
