#include "app/ContentTools.h"

#include <set>

#include "app/Config.h"
#include "app/GameRuntime.h"
#include "engine/EngineTypes.h"
#include "engine/content/Content.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scenes.h"
#include "game/Install.h"
#include "game/state/SceneNames.h"
#include "game/state/Shared.h"

namespace app {

namespace {

constexpr int kStartFrames = 180;  // three seconds of play

std::string FieldDescription(const engine::FieldInfo& f) {
  std::string text(engine::FieldKindName(f.kind));
  if (!f.refType.empty()) text += " (" + f.refType + ")";
  if (f.array) text = "array of " + text;
  return text;
}

std::string_view ArgDescription(engine::ArgKind arg) {
  switch (arg) {
    case engine::ArgKind::None: return "";
    case engine::ArgKind::Int: return "int";
    case engine::ArgKind::String: return "string";
  }
  return "";
}

// The length of an array field of the first behaviour of that class in the active scene.
std::size_t ArrayLength(engine::Runtime& run, std::string_view type, std::string_view field) {
  engine::Scene& scene = run.ActiveScene();
  std::vector<engine::SceneObject*> open;
  for (std::size_t i = 0; i < scene.RootCount(); ++i) open.push_back(&scene.Root(i));
  while (!open.empty()) {
    engine::SceneObject* o = open.back();
    open.pop_back();
    for (const auto& b : o->Components())
      if (b->Type().name == type)
        if (const engine::FieldInfo* f = b->Type().Field(field)) return f->get(*b).items.size();
    for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(&o->Child(i));
  }
  return 0;
}

// Every component class the scene's objects carry, inactive objects included.
void CollectTypes(engine::Scene& scene, std::set<std::string>& used) {
  std::vector<engine::SceneObject*> open;
  for (std::size_t i = 0; i < scene.RootCount(); ++i) open.push_back(&scene.Root(i));
  while (!open.empty()) {
    engine::SceneObject* o = open.back();
    open.pop_back();
    for (const auto& b : o->Components()) used.insert(b->Type().name);
    for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(&o->Child(i));
  }
}

// One way a scene is started in play: the shared state the menus leave behind for it.
struct Start {
  std::string label;
  int level = 0;
  int mode = 0;
};

// A level scene starts once per level (and per mode for the career), as the level lists send
// the player there; the menus start one way.
std::vector<Start> StartsOf(const std::string& scene, std::size_t levels) {
  std::vector<Start> starts;
  if (scene == game::scenes::city) {
    for (int mode = 0; mode < 3; ++mode)
      for (std::size_t level = 0; level < levels; ++level)
        starts.push_back(
            {"level " + std::to_string(level) + ", mode " + std::to_string(mode), static_cast<int>(level), mode});
  } else if (scene == game::scenes::parking) {
    for (std::size_t level = 0; level < levels; ++level)
      starts.push_back({"level " + std::to_string(level), static_cast<int>(level), 0});
  } else {
    starts.push_back({"start", 0, 0});
  }
  return starts;
}

// Starts the scene as play does and runs a few seconds of it; every warning or error logged on
// the way is a fault of the content or of a start-up path.
std::vector<std::string> StartComplaints(const std::string& contentDir, const std::string& scene, const Start& start) {
  auto run = MakeGameRuntime(QuietOptions(contentDir));
  game::SharedState& shared = game::Shared(*run);
  shared.store.carNumber = 1;  // as the main menu's store leaves it
  shared.MainMenu.mode = start.mode;
  shared.MainMenu.LevelNumber = start.level;
  shared.MainMenu.levelNo = start.level;
  const std::size_t before = run->GetLog().Lines().size();
  run->GetScenes().LoadNow(scene);
  for (int i = 0; i < kStartFrames; ++i) run->Frame(1.0f / 60);
  std::vector<std::string> complaints;
  const auto& lines = run->GetLog().Lines();
  for (std::size_t i = before; i < lines.size(); ++i)
    if (lines[i].level != engine::LogLevel::Info)
      complaints.push_back(scene + " (" + start.label + "): " +
                           (lines[i].level == engine::LogLevel::Error ? "error: " : "warning: ") + lines[i].text);
  return complaints;
}

}  // namespace

void PrintTypeReference(std::ostream& out) {
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  out << "# Component reference\n\nEvery class a scene file can name, with its fields and operations "
         "(printed by `busline --list-types`).\n";
  for (const std::string& name : engine::Types().Names()) {
    const engine::TypeInfo* info = engine::Types().Find(name);
    if (!info) continue;
    out << "\n## " << name << "\n";
    if (info->engineOnly) out << "\nmade by code alone; scenes do not name it\n";
    if (!info->fields.empty()) {
      out << "\nfields:\n";
      for (const auto& f : info->fields) out << "- `" << f.name << "`: " << FieldDescription(f) << "\n";
    }
    if (!info->readable.empty()) {
      out << "\nreadable by scenarios (not scene data):\n";
      for (const auto& f : info->readable) out << "- `" << f.name << "`: " << FieldDescription(f) << "\n";
    }
    if (!info->operations.empty()) {
      out << "\noperations:";
      const char* sep = " ";
      for (const auto& op : info->operations) {
        out << sep << "`" << op.name << "(" << ArgDescription(op.arg) << ")`";
        sep = ", ";
      }
      out << "\n";
    }
  }
}

int CheckContent(const std::string& contentDir, const std::vector<std::string>& scenes, std::ostream& out) {
  std::vector<std::string> names = scenes;
  if (names.empty())
    names = {std::string(game::scenes::MainMenu), std::string(game::scenes::city), std::string(game::scenes::parking),
             std::string(game::scenes::Menu)};
  int failed = 0;
  auto report = [&](const std::string& what, const std::vector<engine::content::LoadError>& errors) {
    for (const auto& e : errors) out << e.ToString() << "\n";
    out << what << ": " << (errors.empty() ? "ok" : std::to_string(errors.size()) + " error(s)") << "\n";
    if (!errors.empty()) ++failed;
  };
  const engine::content::ContentPaths paths{contentDir};
  // Every picture and sound decoded whole: a damaged file is found here, not in the window.
  GameOptions checking = QuietOptions(contentDir);
  checking.decodeMediaAtLoad = true;
  const std::string configPath = contentDir + "/config.json";
  std::string configError;
  ReadConfig(configPath, configError);
  out << (configError.empty() ? configPath + ": ok" : configError + "\n" + configPath + ": 1 error(s)") << "\n";
  if (!configError.empty()) ++failed;
  // The asset file on its own first: a faulty entry is left out, and a scene then only says
  // the name is missing.
  report(paths.AssetFile(), engine::content::LoadAssetFile(*MakeGameRuntime(checking), paths.AssetFile()));
  std::set<std::string> used;
  bool everySceneBuilt = true;
  for (const std::string& name : names) {
    auto runtime = MakeGameRuntime(checking);
    engine::Scene scratch(*runtime, name, -1);
    const auto errors = engine::content::LoadSceneFile(paths.SceneFile(name), scratch);
    report(name, errors);
    if (!errors.empty()) {
      everySceneBuilt = false;
      continue;
    }
    CollectTypes(scratch, used);
    // Then started in every way play starts it.
    std::size_t levels = 0;
    if (name == game::scenes::city || name == game::scenes::parking) {
      runtime->GetScenes().LoadNow(name);
      levels = name == game::scenes::city ? ArrayLength(*runtime, "PlayerScript", "levels")
                                          : ArrayLength(*runtime, "GamePlayParking", "Level");
    }
    const std::vector<Start> starts = StartsOf(name, levels);
    std::size_t complaints = 0;
    for (const Start& start : starts)
      for (const std::string& line : StartComplaints(contentDir, name, start)) {
        out << line << "\n";
        ++complaints;
      }
    out << name << " started " << starts.size() << (starts.size() == 1 ? " way: " : " ways: ")
        << (complaints == 0 ? "ok" : std::to_string(complaints) + " warning(s) or error(s)") << "\n";
    if (complaints > 0) ++failed;
  }
  // A class no scene of the game places never runs in play; only the whole game's scenes can
  // tell, and only when they all built.
  if (scenes.empty() && everySceneBuilt) {
    const std::vector<std::string> unused = UnusedTypes(used);
    for (const std::string& type : unused) out << "component type not placed in any scene: " << type << "\n";
    out << "component types: "
        << (unused.empty() ? "every one placed"
                           : std::to_string(unused.size()) +
                                 " not placed in any scene (place each where play reaches it, or mark a class "
                                 "that code alone makes with TypeBuilder::EngineOnly)")
        << "\n";
    if (!unused.empty()) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

std::vector<std::string> UnusedTypes(const std::set<std::string>& used) {
  engine::RegisterEngineTypes();
  game::RegisterGameTypes();
  std::vector<std::string> unused;
  for (const std::string& name : engine::Types().Names()) {
    const engine::TypeInfo* info = engine::Types().Find(name);
    if (info && !info->engineOnly && !used.count(name)) unused.push_back(name);
  }
  return unused;
}

}  // namespace app
