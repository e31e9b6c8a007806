#pragma once
// Small steps the career components share: showing objects, holding the bus through its
// physics body, array elements looked up with a length check, numbers on labels, and the ad
// placement manager.
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {
class Behaviour;
class PhysicsBody;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class ADManager;

namespace career {

// Null objects are left alone: scene data that leaves a reference empty only loses that step.
void Show(engine::SceneObject* object, bool active);

// The physics body of an object (its own, or the nearest ancestor's), or null.
engine::PhysicsBody* BodyOf(engine::SceneObject* object);

// Drag and the kinematic flag are absolute: the last writer wins. A missing object or body is
// logged (once per owner and call site when `reported` is given) and skipped.
void SetDrag(const engine::Behaviour& owner, engine::SceneObject* object, float drag, bool* reported = nullptr);
void SetKinematic(const engine::Behaviour& owner, engine::SceneObject* object, bool kinematic);

// Logs that a scene-data array is too short for an index the component uses.
void ReportShortArray(const engine::Behaviour& owner, std::string_view arrayName, long long index, std::size_t size);

// Element `index`, or null with one log line when the array is too short or the index
// negative (once per `reported` flag when one is given, for calls made every frame).
template <class T>
T* At(const engine::Behaviour& owner, const std::vector<T*>& items, long long index, std::string_view arrayName,
      bool* reported = nullptr) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
    if (!reported || !*reported) ReportShortArray(owner, arrayName, index, items.size());
    if (reported) *reported = true;
    return nullptr;
  }
  return items[static_cast<std::size_t>(index)];
}

// A plain decimal integer on a label, written without building a new string.
void SetNumber(engine::TextLabel* label, long long value);

// The ad placement manager, or null: the request is then skipped.
ADManager* Ads(const engine::Behaviour& owner);

}  // namespace career
}  // namespace game
