/*
 * Builds a ready-to-play Runtime from GameOptions and opens its first scene. MakeGameRuntime reads
 * the config, picks the store and link opener, constructs the runtime from them, then installs the
 * game's types and the scene source. OpenFirstScene needs a runtime prepared that way, since it
 * looks scenes up and touches the shared game state.
 */
#include "app/GameRuntime.h"

#include <memory>
#include <string>
#include <utility>

#include "app/Config.h"
#include "app/Platform.h"
#include "app/ScenarioActions.h"
#include "engine/content/Content.h"
#include "engine/core/Scenes.h"
#include "game/Install.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"

namespace app {

GameOptions QuietOptions(std::string contentDir) {
  GameOptions options;
  options.memoryPrefs = true;
  options.contentDir = std::move(contentDir);
  options.openLinks = false;
  options.echoLog = false;
  return options;
}

std::unique_ptr<engine::Runtime> MakeGameRuntime(const GameOptions& options) {
  // The store reports into a log of its own until the run's log exists.
  engine::Log startLog;
  startLog.SetEcho(options.echoLog);
  Config config = LoadConfig(options.contentDir + "/config.json", startLog);

  engine::RuntimeOptions ro;
  if (!options.memoryPrefs) {
    ro.prefsStorage = OpenPlatformPrefs(options, startLog);
  } else if (!options.storedPrefs.empty()) {
    // options is const, so the saves are copied: each runtime made from the same options starts
    // from the same values.
    auto stored = std::make_unique<engine::MemoryPrefsStorage>();
    stored->values = options.storedPrefs;
    ro.prefsStorage = std::move(stored);
  }
  ro.seed = options.seed;
  ro.clock = options.clock;
  PlatformLinks links;
  if (options.openLinks) {
    links = MakePlatformLinks();
    ro.linkOpener = links.open;
  }
  ro.app.packageId = config.packageId;
  ro.app.version = config.version;
  ro.app.settings.insert(config.settings.begin(), config.settings.end());
  ro.echoLog = options.echoLog;

  auto runtime = std::make_unique<engine::Runtime>(std::move(ro));
  // Replays what was reported while the config and store were opened, so the run's own log holds
  // it too.
  for (const auto& line : startLog.Lines()) {
    runtime->GetLog().SetEcho(false);  // already echoed once
    runtime->GetLog().Write(line.level, line.text);
  }
  runtime->GetLog().SetEcho(options.echoLog);
  // The hook can hold the log by reference: both belong to the same Runtime, which keeps its
  // address while the unique_ptr moves.
  if (links.takeFailures) {
    // An opener that ends badly does so after the press; its failure goes to the log a frame later.
    runtime->AddInputHook([take = links.takeFailures, &log = runtime->GetLog()] {
      for (const std::string& failure : take()) log.Warning(failure);
    });
  }
  game::InstallGame(*runtime);
  engine::content::SetDecodeMediaAtLoad(*runtime, options.decodeMediaAtLoad);
  // After the game's types are registered: content names them.
  runtime->GetScenes().SetSource(engine::content::MakeSceneSource(*runtime, options.contentDir));
  return runtime;
}

bool OpenFirstScene(engine::Runtime& runtime, const std::optional<std::string>& scene, std::string& why) {
  auto& scenes = runtime.GetScenes();
  const std::string first = scene.value_or(scenes.BuildList().front());
  game::SharedState& shared = game::Shared(runtime);
  // Raises a bus number below 1 to 1 and leaves a stored choice alone.
  if (first != game::scenes::MainMenu && shared.store.carNumber < 1) shared.store.carNumber = 1;
  // A bare ".json" is taken as a scene name, not a file.
  if (first.size() > 5 && first.ends_with(".json")) return LoadSceneFile(runtime, first, why);
  scenes.LoadNow(first);
  // Success is read from the active scene: after a failed load its name differs from the one asked
  // for.
  if (scenes.ActiveName() != first) {
    why = "there is no scene \"" + first + "\"";
    return false;
  }
  return true;
}

}  // namespace app
