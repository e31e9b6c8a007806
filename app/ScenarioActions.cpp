#include "app/ScenarioActions.h"

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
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
  return button->Click();
}

bool LoadSceneFile(engine::Runtime& runtime, const std::string& path, std::string& why) {
  for (const auto& error : engine::content::LoadSceneFileAsActive(runtime, path))
    why += (why.empty() ? "" : "\n       ") + error.ToString();
  return why.empty();
}

}  // namespace app
