/*
 * Switches the listed objects through SetActive, passing over null entries.
 */
#include "engine/core/ObjectSwitch.h"

#include "engine/core/SceneObject.h"

namespace engine {

void ObjectSwitch::Show() {
  for (SceneObject* o : objects)
    if (o) o->SetActive(true);
}

void ObjectSwitch::Hide() {
  for (SceneObject* o : objects)
    if (o) o->SetActive(false);
}

void ObjectSwitch::Toggle() {
  for (SceneObject* o : objects)
    if (o) o->SetActive(!o->ActiveSelf());
}

void ObjectSwitch::ShowOnly() {
  for (SceneObject* o : others)
    if (o) o->SetActive(false);
  // Showing comes last, so an object in both lists ends up active.
  Show();
}

}  // namespace engine
