/*
 * Copies a slider's value into the opacity of several button images on each update.
 */
#include "game/world/buttonAlpha.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widgets.h"

namespace game {

void buttonAlpha::Update() {
  if (!volume) {
    // warned_ limits this to one message instead of one per frame.
    if (!warned_) GetLog().Warning("buttonAlpha on " + Object().Path() + " has no volume slider");
    warned_ = true;
    return;
  }
  alpha = volume->Value();
  for (engine::SceneObject* button : buttons) {
    engine::Image* image = button ? button->Get<engine::Image>() : nullptr;
    // Replaces the whole colour, so a tint set elsewhere lasts only until the next update.
    if (image) image->color = {0.4f, 0.4f, 0.4f, alpha};
  }
}

}  // namespace game
