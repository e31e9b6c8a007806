#include "app/ScenarioActions.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"

namespace app {

bool PressButton(engine::SceneObject& object, std::string& why) {
  auto* button = object.Get<engine::Button>();
  if (!button) {
    why = "no button on " + object.Path();
    return false;
  }
  if (!object.ActiveInHierarchy()) why = object.Path() + " is not active";
  else if (!button->Enabled()) why = "the button on " + object.Path() + " is disabled";
  else if (!button->interactable) why = "the button on " + object.Path() + " is not interactable";
  return button->Click();
}

bool LoadSceneFile(engine::Runtime&, const std::string& path, std::string& why) {
  why = "scene files are not readable yet: " + path;
  return false;
}

}  // namespace app
