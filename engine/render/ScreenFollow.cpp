/*
 * Keeps an interface rectangle beside the screen box of a scene object's meshes. LateUpdate asks
 * TargetBox for the box, chooses a place for the rectangle and writes it back as the UiRect's
 * anchoredPosition. TargetBox gathers the meshes through AddMeshes and projects their corners only
 * when the view or the mesh list differs from the one kept from the last calculation.
 */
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

// The tag is looked up on each call, so a change of main camera is picked up. Null when no object
// has the tag or the tagged one has no Camera.
const Camera* CameraFor(const ScreenFollow& follow) {
  if (follow.camera) return follow.camera;
  const SceneObject* tagged = follow.GetRuntime().FindWithTag("MainCamera");
  return tagged ? tagged->Get<Camera>() : nullptr;
}

// The first test makes both present or both absent, so the values are read only when they exist.
bool SameRect(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (SameBits(a->x, b->x) && SameBits(a->y, b->y) && SameBits(a->width, b->width) &&
                SameBits(a->height, b->height));
}

}  // namespace

// Lists the active meshes at and below `o` that count for the box.
void ScreenFollow::AddMeshes(const SceneObject& o, std::vector<MeshKey>& out) {
  // Ends the walk for the whole subtree; a disabled renderer, by contrast, leaves its children to
  // be visited.
  if (!o.ActiveInHierarchy()) return;
  // A run without a window reads a model's parts, and so its bounds, on first use; a model
  // that cannot be read adds nothing to the box.
  if (const auto* r = o.Get<MeshRenderer>(); r && r->Enabled() && (!r->mesh || DecodeMeshParts(*r->mesh).empty())) {
    // A model's own bounds; a primitive is a unit shape about its centre.
    const Vec3 lo = r->mesh ? r->mesh->boundsMin : Vec3{-0.5f, -0.5f, -0.5f};
    const Vec3 hi = r->mesh ? r->mesh->boundsMax : Vec3{0.5f, 0.5f, 0.5f};
    // The bounds stay in the object's own space. Movement therefore shows in the stamp, not in lo
    // and hi.
    out.push_back({&o, o.Serial(), o.GetTransform().WorldStamp(), lo, hi});
  }
  for (std::size_t i = 0; i < o.ChildCount(); ++i) AddMeshes(o.Child(i), out);
}

// Whatever the projection reads from the camera must be compared here, or a change to it would
// leave an outdated box in use.
bool ScreenFollow::Same(const ViewKey& a, const ViewKey& b) {
  return a.serial == b.serial && a.stamp == b.stamp && a.width == b.width && a.height == b.height &&
         SameRect(a.viewport, b.viewport) && SameBits(a.fieldOfView, b.fieldOfView) &&
         SameBits(a.nearClipPlane, b.nearClipPlane) && SameBits(a.aspect, b.aspect) && a.mirrored == b.mirrored;
}

// Compares in walk order, so reordered children also cause a new calculation. Serials are compared
// because an address can be reused by a later object.
bool ScreenFollow::Same(const std::vector<MeshKey>& a, const std::vector<MeshKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].serial != b[i].serial || a[i].stamp != b[i].stamp || !SameBits(a[i].lo, b[i].lo) ||
        !SameBits(a[i].hi, b[i].hi))
      return false;
  return true;
}

std::optional<Rect> ScreenFollow::TargetBox() const {
  const Camera* cam = CameraFor(*this);
  if (!target || !cam || !target->ActiveInHierarchy()) return std::nullopt;
  const UiSystem& ui = UiSystem::Of(GetRuntime());
  const int width = ui.ScreenWidth(), height = ui.ScreenHeight();
  const ViewKey view{cam->Object().Serial(),
                     cam->Object().GetTransform().WorldStamp(),
                     width,
                     height,
                     cam->ViewportOn(width, height),
                     cam->fieldOfView,
                     cam->nearClipPlane,
                     cam->Aspect(static_cast<float>(width), static_cast<float>(height)),
                     cam->mirrored};
  walked_.clear();
  AddMeshes(*target, walked_);
  // hasBox_ is separate from box_ because "nothing visible" is a valid kept result too.
  if (hasBox_ && Same(view, view_) && Same(walked_, meshes_)) return box_;

  // The screen corners of every mesh's bounds.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const MeshKey& m : walked_) {
    // The three bits of c choose low or high per axis: c = 5 takes hi.x, lo.y and hi.z.
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner{(c & 1) ? m.hi.x : m.lo.x, (c & 2) ? m.hi.y : m.lo.y, (c & 4) ? m.hi.z : m.lo.z};
      const auto p = cam->WorldToScreen(m.object->GetTransform().TransformPoint(corner), width, height);
      if (!p) continue;
      x0 = std::min(x0, p->x), y0 = std::min(y0, p->y);
      x1 = std::max(x1, p->x), y1 = std::max(y1, p->y);
    }
  }
  // The limits start inverted, so x0 stays above x1 exactly when no corner could be projected.
  box_ = x0 > x1 ? std::nullopt : std::optional<Rect>(Rect{x0, y0, x1 - x0, y1 - y0});
  view_ = view;
  // Keeps this walk for the next comparison and hands the old list's storage to the next walk.
  std::swap(meshes_, walked_);
  hasBox_ = true;
  return box_;
}

void ScreenFollow::LateUpdate() {
  UiRect* rect = Object().Get<UiRect>();
  const std::optional<Rect> box = TargetBox();
  if (!rect || !box) return;
  const float scale = CanvasScaleOf(Object());
  // Written this way to stop on NaN as well; the scale is a divisor below.
  if (!(scale > 0)) return;
  const Rect parent = Object().Parent() ? ScreenRectOf(*Object().Parent()) : UiSystem::Of(GetRuntime()).ScreenRect();
  const float w = rect->sizeDelta.x * scale, h = rect->sizeDelta.y * scale;
  // The rectangle on one side of the box (as authored, or mirrored up and down), kept inside
  // the parent's rectangle.
  auto place = [&](bool mirrored) {
    const float px = box->x + box->width * point.x + offset.x * scale;
    // With a box from y 100 to 150, point.y 1, offset.y 10 and scale 2, the pivot goes to 170, or
    // to 80 when mirrored. A rectangle 30 high with pivot.y 0 then spans 170 to 200, or 50 to 80.
    const float py = mirrored ? box->y + box->height * (1 - point.y) - offset.y * scale
                              : box->y + box->height * point.y + offset.y * scale;
    Rect r{px - w * rect->pivot.x, py - h * (mirrored ? 1 - rect->pivot.y : rect->pivot.y), w, h};
    // The inner max keeps clamp's upper limit from falling below its lower one. A rectangle larger
    // than the parent is held at the parent's left or bottom edge.
    r.x = std::clamp(r.x, parent.x, std::max(parent.x, parent.x + parent.width - w));
    r.y = std::clamp(r.y, parent.y, std::max(parent.y, parent.y + parent.height - h));
    return r;
  };
  // Strict comparisons: a rectangle that merely touches the box does not cover it.
  auto covers = [&](const Rect& r) {
    return r.x < box->x + box->width && box->x < r.x + r.width && r.y < box->y + box->height && box->y < r.y + r.height;
  };
  Rect r = place(false);
  if (covers(r)) r = place(true);  // no room on its own side: the other one
  const Vec2 anchor{parent.x + parent.width * rect->anchorMin.x, parent.y + parent.height * rect->anchorMin.y};
  // Solves UiRect::Place for anchoredPosition: a pivot at 300 with the anchor at 100 and scale 2
  // gives 100 units.
  rect->anchoredPosition = {(r.x + w * rect->pivot.x - anchor.x) / scale, (r.y + h * rect->pivot.y - anchor.y) / scale,
                            rect->anchoredPosition.z};
}

}  // namespace engine
