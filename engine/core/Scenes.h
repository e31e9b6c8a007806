#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class Scene;

// Where scenes come from: content files in the game, code in tests.
struct SceneSource {
  std::function<bool(std::string_view name)> has;
  // Fills the scene with its objects; false (after logging why) when it could not.
  std::function<bool(const std::string& name, Scene& scene)> build;
};

// Scene loading by name or build index. A load happens at the end of the frame in which it
// was asked for; when a frame asks more than once, the last request wins.
class Scenes {
public:
  explicit Scenes(Runtime& runtime) : runtime_(runtime) {}

  // Scene names by build index.
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& BuildList() const { return buildList_; }
  void SetSource(SceneSource source) { source_ = std::move(source); }

  void Load(std::string_view name);
  void Load(int buildIndex);
  bool HasPendingLoad() const { return pending_.has_value(); }

  int ActiveBuildIndex() const;
  const std::string& ActiveName() const;
  int BuildIndexOf(std::string_view name) const;  // -1 when not in the build list
  int LoadCount() const { return loads_; }

  // Frame loop: performs the request, if any.
  void PerformPendingLoad();
  // Loads at once, outside the frame (the first scene of a run).
  void LoadNow(std::string_view name);

private:
  bool Known(std::string_view name) const;

  Runtime& runtime_;
  std::vector<std::string> buildList_;
  SceneSource source_;
  std::optional<std::string> pending_;
  int loads_ = 0;
};

}  // namespace engine
