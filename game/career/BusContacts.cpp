/*
 * Turns the enter and exit events of single volumes into one entry and one exit per trigger
 * object. Both calls first ask the physics world what the bus's body overlaps at that moment:
 * Enter uses the answer to drop stale records, Exit to see whether another volume still touches.
 * The records in inside_ carry over between events.
 */
#include "game/career/BusContacts.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/career/CareerUtil.h"

namespace game::career {

namespace {

bool Contains(const std::vector<const engine::SceneObject*>& list, const engine::SceneObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

BusContacts::BusContacts() {
  inside_.reserve(16);
  touching_.reserve(64);
  overlapping_.reserve(64);
}

// The objects whose volumes are in a pair with any volume of the bus's body, as of this step.
void BusContacts::FindTouching(const engine::Behaviour& owner) {
  touching_.clear();
  engine::PhysicsBody* body = BodyOf(&owner.Object());
  engine::PhysicsWorld* world = owner.GetRuntime().Service<engine::PhysicsWorld>();
  // touching_ is already empty here, so without a body or world Enter drops its old records and
  // Exit reports the bus as gone.
  if (!body || !world) return;
  overlapping_.clear();
  world->AddOverlappingBody(*body, overlapping_);
  for (const engine::BoxVolume* o : overlapping_) touching_.push_back(&o->Object());
}

bool BusContacts::Enter(const engine::Behaviour& owner, engine::BoxVolume& other) {
  FindTouching(owner);
  std::erase_if(inside_, [&](const Inside& in) { return !Contains(touching_, in.object); });
  const engine::SceneObject* trigger = &other.Object();
  for (Inside& in : inside_) {
    if (in.object != trigger) continue;
    if (in.serial == trigger->Serial()) return false;
    in.serial = trigger->Serial();  // a new object where a gone one was
    return true;
  }
  inside_.push_back({trigger, trigger->Serial()});
  return true;
}

bool BusContacts::Exit(const engine::Behaviour& owner, engine::BoxVolume& other) {
  FindTouching(owner);
  // With two bus volumes in the trigger, the first to part still finds the object listed and
  // returns false; the second removes the record.
  if (Contains(touching_, &other.Object())) return false;
  std::erase_if(inside_, [&](const Inside& in) { return in.object == &other.Object(); });
  return true;
}

}  // namespace game::career
