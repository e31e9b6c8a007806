#pragma once
// Scene files, prefabs and the asset file (docs/scene-format.md). Every file is checked
// strictly; each problem comes back as a LoadError naming the file, the JSON location and the
// reason, and a scene with any error is not built at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scenes.h"

namespace engine {
class Runtime;
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::content {

struct LoadError {
  std::string file;
  // A JSON pointer ("/objects/3/components/0/speed"); "line 4, column 12" for a syntax error;
  // "(top level)" for the file as a whole.
  std::string location;
  std::string reason;

  std::string ToString() const;  // "file: location: reason"
  friend bool operator==(const LoadError&, const LoadError&) = default;
};

// Where a run's content lives: <dir>/scenes/<name>.scene.json, <dir>/prefabs/<name>.prefab.json
// and the asset file <dir>/assets.json.
struct ContentPaths {
  std::string dir = "content";

  std::string SceneFile(std::string_view name) const;
  std::string PrefabFile(std::string_view name) const;
  std::string AssetFile() const;
};

// The run's content directory (default "content"); MakeSceneSource sets it.
void SetContentPaths(Runtime& runtime, ContentPaths paths);
const ContentPaths& GetContentPaths(Runtime& runtime);

// Whether asset files decode pictures' pixels, sounds' samples and models' parts as they are
// read (the default), or read only sizes, lengths and headers and keep the files for whatever
// later reads the pixels, samples or parts (Image.h's DecodePixels, LoadSound, MeshFile.h's
// DecodeMeshParts): a run without a window or a sound device needs none of them.
void SetDecodeMediaAtLoad(Runtime& runtime, bool decode);

// Creates the assets an asset file defines (and the files it includes) in runtime.GetAssets().
// Each file is read once per run: a second call returns the first call's errors and creates
// nothing. A faulty entry is reported and left out; the others are created.
std::vector<LoadError> LoadAssetFile(Runtime& runtime, const std::string& path);

// Builds a scene file into `scene`, all or nothing: with any error the scene is left as it was.
// The run's asset file is loaded first (once). Prefabs come from the run's content directory.
// Outside a scene build (Scene::BeginBuild) the new objects are woken before this returns;
// inside one, at its EndBuild.
std::vector<LoadError> LoadSceneFile(const std::string& path, Scene& scene);
// The same from text in memory; `file` names it in errors.
std::vector<LoadError> LoadSceneText(std::string_view text, const std::string& file, Scene& scene);

// Scenes by name from <contentDir>/scenes for Scenes::SetSource. Every error is logged as one
// line "file: location: reason"; a scene with errors then starts empty.
SceneSource MakeSceneSource(Runtime& runtime, std::string contentDir);

// Replaces the active scene with a scene file (the scenario runner's fixture scenes), as a
// scene load would: the old scene is unloaded, the new one is named after the file
// ("tests/e2e/toll.scene.json" is "toll") and errors are logged. Empty when it loaded.
std::vector<LoadError> LoadSceneFileAsActive(Runtime& runtime, const std::string& path);

// Spawns a prefab at run time under `parent` (or as a root of the active scene), woken after
// its fields are set. A world position and rotation, when given, replace the prefab's own
// placement. On any error nothing is created, every error is logged, and the result is null.
SceneObject* Instantiate(Runtime& runtime, std::string_view prefabName, SceneObject* parent = nullptr,
                         std::optional<Vec3> position = std::nullopt, std::optional<Quat> rotation = std::nullopt);

}  // namespace engine::content
