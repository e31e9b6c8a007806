#include "engine/render/ScreenFollow.h"

#include <algorithm>

#include "engine/content/MeshFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

const Camera* CameraFor(const ScreenFollow& follow) {
  if (follow.camera) return follow.camera;
  const SceneObject* tagged = follow.GetRuntime().FindWithTag("MainCamera");
  return tagged ? tagged->Get<Camera>() : nullptr;
}

struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};

// Grows `box` by the screen corners of the active meshes at and below `o`.
void AddMeshes(const SceneObject& o, const Camera& cam, int width, int height, ScreenBox& box) {
  if (!o.ActiveInHierarchy()) return;
  // A run without a window reads a model's parts, and so its bounds, on first use; a model
  // that cannot be read adds nothing to the box.
  if (const auto* r = o.Get<MeshRenderer>(); r && r->Enabled() && (!r->mesh || DecodeMeshParts(*r->mesh).empty())) {
    // A model's own bounds; a primitive is a unit shape about its centre.
    const Vec3 lo = r->mesh ? r->mesh->boundsMin : Vec3{-0.5f, -0.5f, -0.5f};
    const Vec3 hi = r->mesh ? r->mesh->boundsMax : Vec3{0.5f, 0.5f, 0.5f};
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
      const auto p = cam.WorldToScreen(o.GetTransform().TransformPoint(corner), width, height);
      if (!p) continue;
      box.x0 = std::min(box.x0, p->x), box.y0 = std::min(box.y0, p->y);
      box.x1 = std::max(box.x1, p->x), box.y1 = std::max(box.y1, p->y);
    }
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) AddMeshes(o.Child(i), cam, width, height, box);
}

}  // namespace

std::optional<Rect> ScreenFollow::TargetBox() const {
  const Camera* cam = CameraFor(*this);
  if (!target || !cam || !target->ActiveInHierarchy()) return std::nullopt;
  const UiSystem& ui = UiSystem::Of(GetRuntime());
  ScreenBox box;
  AddMeshes(*target, *cam, ui.ScreenWidth(), ui.ScreenHeight(), box);
  if (box.x0 > box.x1) return std::nullopt;
  return Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
}

void ScreenFollow::LateUpdate() {
  UiRect* rect = Object().Get<UiRect>();
  const std::optional<Rect> box = TargetBox();
  if (!rect || !box) return;
  const float scale = CanvasScaleOf(Object());
  if (!(scale > 0)) return;
  const Rect parent = Object().Parent() ? ScreenRectOf(*Object().Parent()) : UiSystem::Of(GetRuntime()).ScreenRect();
  const float w = rect->sizeDelta.x * scale, h = rect->sizeDelta.y * scale;
  // The rectangle on one side of the box (as authored, or mirrored up and down), kept inside
  // the parent's rectangle.
  auto place = [&](bool mirrored) {
    const float px = box->x + box->width * point.x + offset.x * scale;
    const float py = mirrored ? box->y + box->height * (1 - point.y) - offset.y * scale
                              : box->y + box->height * point.y + offset.y * scale;
    Rect r{px - w * rect->pivot.x, py - h * (mirrored ? 1 - rect->pivot.y : rect->pivot.y), w, h};
    r.x = std::clamp(r.x, parent.x, std::max(parent.x, parent.x + parent.width - w));
    r.y = std::clamp(r.y, parent.y, std::max(parent.y, parent.y + parent.height - h));
    return r;
  };
  auto covers = [&](const Rect& r) {
    return r.x < box->x + box->width && box->x < r.x + r.width && r.y < box->y + box->height && box->y < r.y + r.height;
  };
  Rect r = place(false);
  if (covers(r)) r = place(true);  // no room on its own side: the other one
  const Vec2 anchor{parent.x + parent.width * rect->anchorMin.x, parent.y + parent.height * rect->anchorMin.y};
  rect->anchoredPosition = {(r.x + w * rect->pivot.x - anchor.x) / scale, (r.y + h * rect->pivot.y - anchor.y) / scale,
                            rect->anchoredPosition.z};
}

}  // namespace engine
