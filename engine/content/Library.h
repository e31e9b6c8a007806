#pragma once
// The run's content state: where content lives, which asset files were read (with their
// errors), where each asset was defined, and the prefab files read so far.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Json.h"

namespace engine::content::detail {

class Library {
public:
  static Library& Of(Runtime& runtime);

  ContentPaths paths;
  bool decodeMedia = true;  // see SetDecodeMediaAtLoad

  // The run's own asset file, read before the first scene (once).
  void EnsureContentAssets(Runtime& runtime);

  // Asset files by their canonical path, with what their first load reported.
  std::map<std::string, std::vector<LoadError>, std::less<>> assetFiles;
  // "Type:name" -> the file that defined it.
  std::map<std::string, std::string, std::less<>> assetOrigins;

  // A prefab file, read and parsed on first use and kept for the run (prefabs do not change
  // while the game runs).
  std::shared_ptr<const Document> Prefab(std::string_view name);

private:
  bool contentAssetsLoaded_ = false;
  std::map<std::string, std::shared_ptr<const Document>, std::less<>> prefabs_;
};

// A file name as a key: the same file reached by two spellings is one file.
std::string CanonicalPath(const std::string& path);

}  // namespace engine::content::detail
