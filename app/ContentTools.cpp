#include "app/ContentTools.h"

#include "app/Config.h"
#include "app/GameRuntime.h"
#include "engine/EngineTypes.h"
#include "engine/content/Content.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/Install.h"
#include "game/state/SceneNames.h"

namespace app {

namespace {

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
    if (!info->fields.empty()) {
      out << "\nfields:\n";
      for (const auto& f : info->fields) out << "- `" << f.name << "`: " << FieldDescription(f) << "\n";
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
  const std::string configPath = contentDir + "/config.json";
  std::string configError;
  ReadConfig(configPath, configError);
  out << (configError.empty() ? configPath + ": ok" : configError + "\n" + configPath + ": 1 error(s)") << "\n";
  if (!configError.empty()) ++failed;
  // The asset file on its own first: a faulty entry is left out, and a scene then only says
  // the name is missing.
  report(paths.AssetFile(),
         engine::content::LoadAssetFile(*MakeGameRuntime(QuietOptions(contentDir)), paths.AssetFile()));
  for (const std::string& name : names) {
    auto runtime = MakeGameRuntime(QuietOptions(contentDir));
    engine::Scene scratch(*runtime, name, -1);
    report(name, engine::content::LoadSceneFile(paths.SceneFile(name), scratch));
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace app
