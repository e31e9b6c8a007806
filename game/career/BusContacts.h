#pragma once
#include <cstdint>
#include <vector>

namespace engine {
class Behaviour;
class BoxVolume;
class SceneObject;
}  // namespace engine

namespace game::career {

// The trigger objects the bus is inside, for the components on the bus. The bus has several
// volumes (its body, the passengers' "Stopper"), and each one that meets a trigger brings its
// own enter event; a trigger object counts as entered when the first of them meets it, and as
// left when the last one parts from it. So a finish pays once per entry, not once per volume.
class BusContacts {
public:
  BusContacts();
  // True when this is the bus's first contact with the trigger volume's object.
  bool Enter(const engine::Behaviour& owner, engine::BoxVolume& other);
  // True when the bus now touches none of the trigger object's volumes.
  bool Exit(const engine::Behaviour& owner, engine::BoxVolume& other);
  // The bus's pairs end silently when its component is disabled; they start afresh after.
  void Forget() { inside_.clear(); }

private:
  // Trigger objects entered and not yet left. The pointer is only compared, never followed:
  // an object that went away silently (destroyed, switched off) is dropped at the next entry,
  // and its serial number tells it from a new object that happens to take its place in memory.
  struct Inside {
    const engine::SceneObject* object;
    std::uint64_t serial;
  };
  void FindTouching(const engine::Behaviour& owner);
  std::vector<Inside> inside_;
  // Scratch lists kept for their capacity: the bus meets triggers all the way.
  std::vector<const engine::SceneObject*> touching_;
  std::vector<engine::BoxVolume*> overlapping_;
};

}  // namespace game::career
