#pragma once

namespace engine {
class Runtime;
}

namespace game {

// Makes every game behaviour class loadable by name (idempotent).
void RegisterGameTypes();

// Each subsystem registers its own classes.
void RegisterCareerTypes();
void RegisterRoadEventTypes();
void RegisterParkingTypes();
void RegisterFrontendTypes();
void RegisterGarageTypes();
void RegisterWorldTypes();
void RegisterServicesTypes();

// Readies a run for the game: the scene build list, a fresh shared state, the types.
void InstallGame(engine::Runtime& runtime);

}  // namespace game
