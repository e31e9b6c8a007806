#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// A moving thing on the ground plane: the bus, a computer car, the train. Each physics step
// of 0.02 scaled seconds a dynamic body takes its force, is damped by drag, then moves:
//   velocity += force / mass * dt;  velocity *= max(0, 1 - drag * dt);  position += velocity * dt
// and turns by angularVelocity * dt about the vertical (damped by the same factor). Driving
// happens on the ground plane: a dynamic body keeps its height, and vertical velocity is
// dropped. All fields are plain: the last writer before a step wins.
//
// A kinematic body is moved only by code and animation: the step leaves it in place and
// clears its velocity, spin and force, so a bus that is held kinematic at a toll booth
// starts from rest when it is made dynamic again. A disabled body takes no part in physics
// (its volumes then count as belonging to no body).
class PhysicsBody : public Behaviour {
public:
  static constexpr std::string_view kTypeName = "PhysicsBody";
  static void Describe(TypeBuilder<PhysicsBody>& t) {
    t.Field("velocity", &PhysicsBody::velocity)
        .Field("angularVelocity", &PhysicsBody::angularVelocity)
        .Field("mass", &PhysicsBody::mass)
        .Field("drag", &PhysicsBody::drag)
        .Field("isKinematic", &PhysicsBody::isKinematic)
        .Field("freezeRotation", &PhysicsBody::freezeRotation);
  }

  Vec3 velocity;              // world units per second
  float angularVelocity = 0;  // degrees per second about the vertical; positive turns right
  float mass = 1;             // a non-positive mass counts as 1 (logged)
  float drag = 0;             // a negative drag counts as 0 (logged)
  bool isKinematic = false;
  bool freezeRotation = false;  // the step never turns it (angularVelocity is left alone)

  // Pushes the body during the next step: that step's acceleration is force / mass. Forces
  // add up until the step takes them.
  void AddForce(Vec3 force) { force_ += force; }
  void AddVelocity(Vec3 change) { velocity += change; }
  void SetVelocity(Vec3 v) { velocity = v; }
  // Puts the body's object at a world pose at once (kinematic bodies are moved this way).
  void MovePosition(Vec3 worldPosition);
  void MoveRotation(Quat worldRotation);
  Vec3 PendingForce() const { return force_; }
  bool IsDynamic() const { return !isKinematic; }

  void OnEnable() override;
  void OnDisable() override;

private:
  friend class PhysicsWorld;
  Vec3 force_;
  bool warned_ = false;  // a bad mass, drag or velocity has been reported
};

}  // namespace engine
