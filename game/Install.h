#pragma once

namespace engine {
class Runtime;
}

namespace game {

// Makes every game behaviour class loadable by name (idempotent).
void RegisterGameTypes();

// Readies a run for the game: the scene build list, a fresh shared state, the types.
void InstallGame(engine::Runtime& runtime);

}  // namespace game
