#include "app/ContentTools.h"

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
  {
    // The asset file on its own first: a faulty entry is left out, and a scene then only
    // says the name is missing.
    GameOptions options;
    options.memoryPrefs = true;
    options.contentDir = contentDir;
    options.openLinks = false;
    options.echoLog = false;
    auto runtime = MakeGameRuntime(options);
    const std::string assets = engine::content::ContentPaths{contentDir}.AssetFile();
    auto errors = engine::content::LoadAssetFile(*runtime, assets);
    for (const auto& e : errors) out << e.ToString() << "\n";
    out << assets << ": " << (errors.empty() ? "ok" : std::to_string(errors.size()) + " error(s)") << "\n";
    if (!errors.empty()) ++failed;
  }
  for (const std::string& name : names) {
    GameOptions options;
    options.memoryPrefs = true;
    options.contentDir = contentDir;
    options.openLinks = false;
    options.echoLog = false;
    auto runtime = MakeGameRuntime(options);
    engine::content::ContentPaths paths{contentDir};
    engine::Scene scratch(*runtime, name, -1);
    auto errors = engine::content::LoadSceneFile(paths.SceneFile(name), scratch);
    for (const auto& e : errors) out << e.ToString() << "\n";
    out << name << ": " << (errors.empty() ? "ok" : std::to_string(errors.size()) + " error(s)") << "\n";
    if (!errors.empty()) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace app
