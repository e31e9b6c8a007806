/*
 * Registers the canvas, rectangle, label, picture and control classes with the registry that
 * Types() returns, one Add call for each class.
 */
#include "engine/EngineTypes.h"
#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace engine {

void RegisterUiTypes() {
  Types().Add<Canvas>();
  Types().Add<UiRect>();
  Types().Add<TextLabel>();
  Types().Add<Image>();
  Types().Add<RawImage>();
  Types().Add<Button>();
  Types().Add<Slider>();
  Types().Add<DropDown>();
  Types().Add<TextInput>();
  Types().Add<PointerTrigger>();
}

}  // namespace engine
