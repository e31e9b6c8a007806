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

void CollectVolumes(const engine::SceneObject& object, const engine::PhysicsBody& body,
                    std::vector<const engine::BoxVolume*>& out) {
  for (const engine::BoxVolume* v : object.GetAll<engine::BoxVolume>())
    if (v->IsActiveAndEnabled() && v->AttachedBody() == &body) out.push_back(v);
  for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectVolumes(object.Child(i), body, out);
}

// The objects whose volumes are in a pair with any volume of the bus's body, as of this step.
std::vector<const engine::SceneObject*> Touching(const engine::Behaviour& owner) {
  std::vector<const engine::SceneObject*> out;
  engine::PhysicsBody* body = BodyOf(&owner.Object());
  engine::PhysicsWorld* world = owner.GetRuntime().Service<engine::PhysicsWorld>();
  if (!body || !world) return out;
  std::vector<const engine::BoxVolume*> mine;
  CollectVolumes(body->Object(), *body, mine);
  for (const engine::BoxVolume* v : mine)
    for (const engine::BoxVolume* o : world->Overlapping(*v)) out.push_back(&o->Object());
  return out;
}

bool Contains(const std::vector<const engine::SceneObject*>& list, const engine::SceneObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

bool BusContacts::Enter(const engine::Behaviour& owner, engine::BoxVolume& other) {
  const std::vector<const engine::SceneObject*> touching = Touching(owner);
  std::erase_if(inside_, [&](const Inside& in) { return !Contains(touching, in.object); });
  const engine::SceneObject* trigger = &other.Object();
  std::string path = trigger->Path();
  for (Inside& in : inside_) {
    if (in.object != trigger) continue;
    if (in.path == path) return false;
    in.path = std::move(path);  // a new object where a gone one was
    return true;
  }
  inside_.push_back({trigger, std::move(path)});
  return true;
}

bool BusContacts::Exit(const engine::Behaviour& owner, engine::BoxVolume& other) {
  if (Contains(Touching(owner), &other.Object())) return false;
  std::erase_if(inside_, [&](const Inside& in) { return in.object == &other.Object(); });
  return true;
}

}  // namespace game::career
