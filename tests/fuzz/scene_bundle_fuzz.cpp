// A scene file and the prefabs it names, built as a scene load builds them. The input is the
// scene's text, then each prefab after a line "@@ <prefab name>".
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct Part {
  std::string name;  // empty for the scene
  std::string_view text;
};

std::vector<Part> Split(std::string_view input) {
  std::vector<Part> parts;
  std::string name;
  std::size_t start = 0, at = 0;
  while (parts.size() < 16) {
    const std::size_t marker = input.find("\n@@ ", at);
    if (marker == std::string_view::npos) break;
    parts.push_back({name, input.substr(start, marker - start)});
    const std::size_t nameEnd = std::min(input.find('\n', marker + 4), input.size());
    name = std::string(input.substr(marker + 4, nameEnd - marker - 4));
    start = std::min(nameEnd + 1, input.size());
    at = nameEnd;
  }
  parts.push_back({name, input.substr(start)});
  return parts;
}

// Prefab names become file names: letters, digits, '_', '-' and '/' between them only.
bool UsableName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  if (name.find("//") != std::string::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    std::string d = fuzz::ScratchDir("scene");
    fuzz::WriteFile(d + "/assets.json", "{}");
    fuzz::WriteFile(d + "/config.json", "{}");
    return d;
  }();
  const std::vector<Part> parts = Split(fuzz::Text(data, size));
  std::filesystem::remove_all(dir + "/prefabs");
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (UsableName(parts[i].name)) fuzz::WriteFile(dir + "/prefabs/" + parts[i].name + ".prefab.json", parts[i].text);
  auto runtime = app::MakeGameRuntime(app::QuietOptions(dir));
  engine::Scene scene(*runtime, "fuzz", -1);
  engine::content::LoadSceneText(parts[0].text, dir + "/scenes/fuzz.scene.json", scene);
  return 0;
}
