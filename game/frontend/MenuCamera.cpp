/*
 * Picks the main camera's field of view once, at scene start, from the screen's width-to-height
 * ratio. The ratio comes from this object's own camera if it has one, though the result may go to
 * another.
 */
#include "game/frontend/MenuCamera.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace game {

void MenuCamera::Start() {
  const auto& ui = engine::UiSystem::Of(GetRuntime());
  const float width = static_cast<float>(ui.ScreenWidth());
  const float height = static_cast<float>(ui.ScreenHeight());
  const auto* own = Object().Get<engine::Camera>();
  const float aspect = own ? own->Aspect(width, height) : width / height;
  // The scene's main camera is the one tagged "MainCamera"; without one, this object's camera.
  engine::Camera* main = nullptr;
  if (engine::SceneObject* tagged = GetRuntime().FindWithTag("MainCamera")) main = tagged->Get<engine::Camera>();
  if (!main) main = Object().Get<engine::Camera>();
  if (!main) {
    GetLog().Warning(Object().Path() + ": MenuCamera finds no main camera; field of view left as it is");
    return;
  }
  // A 1920 by 1080 ratio is about 1.78 and gets 72; 2400 by 1080 is about 2.22 and gets 60.
  // Exactly 1.9 counts as wide.
  main->fieldOfView = aspect < kWideAspect ? kNarrowFieldOfView : kWideFieldOfView;
}

}  // namespace game
