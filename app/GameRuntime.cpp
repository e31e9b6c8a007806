#include "app/GameRuntime.h"

#include <utility>

#include "app/Config.h"
#include "app/Platform.h"
#include "engine/content/Content.h"
#include "game/Install.h"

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
  if (!options.memoryPrefs) ro.prefsStorage = OpenPlatformPrefs(options, startLog);
  ro.seed = options.seed;
  ro.clock = options.clock;
  if (options.openLinks) ro.linkOpener = PlatformLinkOpener();
  ro.app.packageId = config.packageId;
  ro.app.version = config.version;
  ro.app.settings.insert(config.settings.begin(), config.settings.end());
  ro.echoLog = options.echoLog;

  auto runtime = std::make_unique<engine::Runtime>(std::move(ro));
  for (const auto& line : startLog.Lines()) {
    runtime->GetLog().SetEcho(false);  // already echoed once
    runtime->GetLog().Write(line.level, line.text);
  }
  runtime->GetLog().SetEcho(options.echoLog);
  game::InstallGame(*runtime);
  // After the game's types are registered: content names them.
  runtime->GetScenes().SetSource(engine::content::MakeSceneSource(*runtime, options.contentDir));
  return runtime;
}

}  // namespace app
