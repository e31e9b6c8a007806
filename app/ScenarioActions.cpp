#include "app/ScenarioActions.h"

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace app {

bool PressButton(engine::SceneObject& object, std::string& why) {
  auto* button = object.Get<engine::Button>();
  if (!button) {
    why = "no button on " + object.Path();
    return false;
  }
  if (!object.ActiveInHierarchy())
    why = object.Path() + " is not active";
  else if (!button->Enabled())
    why = "the button on " + object.Path() + " is disabled";
  else if (!button->interactable)
    why = "the button on " + object.Path() + " is not interactable";
  if (!why.empty()) return false;
  // As a finger would: the press lands on the middle of the button, and whatever lies on top
  // there (a panel's backdrop, a lock's cover) takes it instead. A button with nothing to tap
  // on (a fixture without pictures) is clicked as it is.
  const engine::Rect rect = engine::ScreenRectOf(object);
  const engine::Vec2 middle{rect.x + rect.width / 2, rect.y + rect.height / 2};
  engine::SceneObject* target = engine::UiSystem::Of(object.GetRuntime()).TargetAt(middle);
  if (target && target != &object) {
    why = "a tap on the middle of " + object.Path() + " reaches " + target->Path() + " on top of it";
    return false;
  }
  return button->Click();
}

bool LoadSceneFile(engine::Runtime& runtime, const std::string& path, std::string& why) {
  for (const auto& error : engine::content::LoadSceneFileAsActive(runtime, path))
    why += (why.empty() ? "" : "\n       ") + error.ToString();
  return why.empty();
}

}  // namespace app
