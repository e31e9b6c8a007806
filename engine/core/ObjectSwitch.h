#pragma once
// Shows and hides objects from content: a button's click, an animation event or a delayed call
// can switch panels without a component of its own.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

class ObjectSwitch : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "ObjectSwitch";
  static void Describe(TypeBuilder<ObjectSwitch>& t) {
    t.Field("objects", &ObjectSwitch::objects).Field("others", &ObjectSwitch::others);
    t.Op("Show", &ObjectSwitch::Show).Op("Hide", &ObjectSwitch::Hide).Op("Toggle", &ObjectSwitch::Toggle);
    t.Op("ShowOnly", &ObjectSwitch::ShowOnly);
  }

  void Show();      // activates every object of `objects`
  void Hide();      // deactivates them
  void Toggle();    // flips each one
  void ShowOnly();  // hides every object of `others`, then shows `objects`

  std::vector<SceneObject*> objects;
  std::vector<SceneObject*> others;
};

}  // namespace engine
