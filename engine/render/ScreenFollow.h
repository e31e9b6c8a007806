#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

// An interface rectangle that stays by a scene object as a camera shows it: at the end of every
// frame its UiRect's pivot goes to a point of the box the target's meshes cover on the screen
// (`point` in fractions of that box, (0.5, 0) its bottom middle), moved by `offset` canvas units,
// and kept inside its parent's rectangle; where that would cover the box, it goes to the other
// side of it instead (point, pivot and offset mirrored up and down). A name plate above a model,
// say, whatever the screen's shape and the model's height. `camera` null: the camera of the object tagged "MainCamera".
// Nothing moves while the target shows nothing in front of the camera. The UiRect's anchors must be one point
// (anchorMin equal to anchorMax).
class ScreenFollow : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "ScreenFollow";
  static void Describe(TypeBuilder<ScreenFollow>& t) {
    t.Field("target", &ScreenFollow::target)
        .Field("camera", &ScreenFollow::camera)
        .Field("point", &ScreenFollow::point)
        .Field("offset", &ScreenFollow::offset);
  }

  void LateUpdate() override;

  // The screen box, in pixels, of the target's active meshes through the camera; none when it
  // shows nothing in front of it. Worked out again only when the camera, the screen's size or a
  // mesh that counts (its object, world pose or bounds) changed, or one came or went.
  std::optional<Rect> TargetBox() const;

  SceneObject* target = nullptr;
  Camera* camera = nullptr;
  Vec3 point{0.5f, 0, 0};
  Vec3 offset;

private:
  // A mesh the box covers, as it was when the box was worked out.
  struct MeshKey {
    const SceneObject* object = nullptr;  // for the walk that found it only; the serial names it
    std::uint64_t serial = 0, stamp = 0;
    Vec3 lo, hi;
  };
  // The view the box was worked out through.
  struct ViewKey {
    std::uint64_t serial = 0, stamp = 0;
    int width = 0, height = 0;
    std::optional<Rect> viewport;
    float fieldOfView = 0, nearClipPlane = 0, aspect = 0;
    bool mirrored = false;
  };
  static void AddMeshes(const SceneObject& o, std::vector<MeshKey>& out);
  static bool Same(const ViewKey& a, const ViewKey& b);
  static bool Same(const std::vector<MeshKey>& a, const std::vector<MeshKey>& b);

  mutable std::vector<MeshKey> meshes_, walked_;
  mutable ViewKey view_;
  mutable std::optional<Rect> box_;
  mutable bool hasBox_ = false;
};

}  // namespace engine
