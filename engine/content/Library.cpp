/*
 * Keeps one content library per run, made on first request and held by the runtime as a service,
 * so the path setters, the asset pass and the prefab cache share the same state. Set the paths
 * before the first load: the asset pass runs once, and a cached prefab is not read again when they
 * change. File names are formed from the paths at each call.
 */
#include "engine/content/Library.h"

#include <filesystem>

#include "engine/core/Runtime.h"

namespace engine::content {

std::string ContentPaths::SceneFile(std::string_view name) const {
  return dir + "/scenes/" + std::string(name) + ".scene.json";
}
std::string ContentPaths::PrefabFile(std::string_view name) const {
  return dir + "/prefabs/" + std::string(name) + ".prefab.json";
}
std::string ContentPaths::AssetFile() const { return dir + "/assets.json"; }

void SetContentPaths(Runtime& runtime, ContentPaths paths) { detail::Library::Of(runtime).paths = std::move(paths); }
const ContentPaths& GetContentPaths(Runtime& runtime) { return detail::Library::Of(runtime).paths; }
void SetDecodeMediaAtLoad(Runtime& runtime, bool decode) { detail::Library::Of(runtime).decodeMedia = decode; }

namespace detail {

Library& Library::Of(Runtime& runtime) {
  if (Library* library = runtime.Service<Library>()) return *library;
  auto library = std::make_shared<Library>();
  Library& ref = *library;
  runtime.SetService(std::move(library));
  return ref;
}

void Library::EnsureContentAssets(Runtime& runtime) {
  if (contentAssetsLoaded_) return;
  // Set before the file is looked for, so a missing or faulty file is not tried again at the next
  // load.
  contentAssetsLoaded_ = true;
  const std::string file = paths.AssetFile();
  if (!IsFile(file)) return;  // content without assets is allowed; references to them then fail
  for (const LoadError& e : LoadAssetFile(runtime, file)) runtime.GetLog().Error(e.ToString());
}

std::shared_ptr<const Document> Library::Prefab(std::string_view name) {
  auto it = prefabs_.find(name);
  if (it != prefabs_.end()) return it->second;
  // A missing or broken file is kept as well, as a document that carries its errors.
  auto doc = std::make_shared<Document>(ReadDocument(paths.PrefabFile(name)));
  prefabs_.emplace(std::string(name), doc);
  return doc;
}

std::string CanonicalPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : canonical.string();
}

}  // namespace detail
}  // namespace engine::content
