#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "packages/vehicle/VehicleSystem.h"

namespace engine {
class BoxVolume;
class PhysicsBody;
class SoundPlayer;
}  // namespace engine

namespace packages {

// The bus's driving model, on an object with an engine::PhysicsBody. Each physics step it
// reads the driver (the player's controls, or the autopilot), and rewrites the body's
// velocity and turn rate: the engine pushes along the bus's facing through automatic gears up
// to the top speed, the brakes pull towards a standstill, a brake held while standing
// reverses, and the tyres' grip removes sideways sliding. The body's own step then applies
// drag and moves it, so whatever holds the bus through drag (2 brings it to a crawl, 8 to a
// stop) wins over the engine, and a kinematic body is left alone entirely.
class VehicleController : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "VehicleController";
  static void Describe(engine::TypeBuilder<VehicleController>& t);

  // Scene data.
  float topSpeed = 90;             // km/h
  float maxReverseSpeed = 20;      // km/h
  float acceleration = 3.5f;       // m/s^2 in first gear; top gear pulls half as hard
  float brakeDeceleration = 7;     // m/s^2 with the brake fully down
  float rollingResistance = 0.4f;  // m/s^2 while coasting
  int gearCount = 5;
  float maxSteerAngle = 35;       // degrees of wheel lock at a standstill
  float highSpeedSteerAngle = 8;  // degrees of wheel lock at top speed
  float steerSpeed = 120;         // degrees per second the wheels turn
  float wheelBase = 6;            // metres between the axles
  float grip = 6;                 // how fast sideways sliding dies out, per second
  bool playerControlled = true;   // drives from the player's controls
  engine::SoundPlayer* engineSound = nullptr;
  float idleVolume = 0.35f;
  float fullVolume = 1;
  float idleRpm = 700;
  float maxRpm = 2600;
  // A hard hit on something solid: the speed it knocks off (m/s) from hardHitSpeed up plays
  // bumpSound, louder the harder, up to bumpVolume; the follow camera shakes with it.
  engine::SoundPlayer* bumpSound = nullptr;
  float bumpVolume = 1;
  float hardHitSpeed = 2.5f;

  // Measured, read only: forward speed in km/h (negative in reverse), the gear (-1 reverse,
  // 0 standing, 1 up), engine revolutions, and the wheels' steering angle in degrees.
  float Speed() const { return forwardSpeed_ * 3.6f; }
  int Gear() const { return gear_; }
  float Rpm() const { return rpm_; }
  float SteerAngle() const { return steerAngle_; }
  // The wheel lock at a forward speed in m/s: it narrows from maxSteerAngle at rest to
  // highSpeedSteerAngle at the top speed.
  float SteerLock(float speedMs) const;
  // What the driver asked for in the last step.
  const DriverInput& LastInput() const { return input_; }
  // Hard hits so far, and the speed the last one knocked off (m/s).
  int HardHits() const { return hardHits_; }
  float LastImpact() const { return lastImpact_; }

  // Autopilot: drives through the points in order at `speedKmh` (turning, accelerating and
  // braking through the same model as the player) and, past the last point, brakes and holds
  // the bus until stopped. A point counts as reached within `arriveRadius` metres on the
  // ground, or once it is behind the bus and near.
  void StartAutopilot(std::vector<engine::Vec3> points, float speedKmh);
  // A route driven as a careful driver would: each point may have its own approach speed
  // (km/h; 0 or missing is the cruise speed), slowed down for in good time; the bus stands
  // while the game holds it through drag (above kHeldDrag) and while something solid is in
  // its way, and drives on once it is gone.
  struct Route {
    std::vector<engine::Vec3> points;
    std::vector<float> speeds;
    float cruiseKmh = 30;
    bool careful = true;
  };
  void StartAutopilot(Route route);
  void StopAutopilot();  // the player drives again
  // The driver keeps the bus standing while held (a panel to answer first).
  void HoldAutopilot(bool hold) { hold_ = hold; }
  // Why a careful autopilot stands in the last step: held by the game or the driver, or the
  // solid volume ahead (none when the way is clear).
  bool AutopilotHeld() const { return held_; }
  const std::string& AutopilotBlocker() const { return blocker_; }  // its object's path
  std::size_t AutopilotNextPoint() const { return next_; }
  static constexpr float kHeldDrag = 1;
  bool AutopilotActive() const { return autopilot_; }
  // The last point has been reached (the bus is now braking to a halt there).
  bool AutopilotArrived() const { return autopilot_ && next_ >= route_.size(); }
  float arriveRadius = 3;

  // The autopilot as operations, for scenarios: "x y z; x y z" (commas also separate
  // numbers). A malformed text is logged and changes nothing.
  void DriveThrough(const std::string& points);
  void AutopilotSpeed(int kmh) { autopilotSpeed_ = static_cast<float>(kmh); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(engine::BoxVolume& other) override;

  // One physics step, before the body's own step applies drag and moves it.
  void Step(float dt);

private:
  DriverInput AutopilotInput(float forwardSpeed);
  float CarefulSpeed(float forwardSpeed, float wanted);
  void AdvanceRoute();
  engine::PhysicsBody* Body();

  float forwardSpeed_ = 0;  // m/s
  float steerAngle_ = 0;
  float rpm_ = 0;
  int gear_ = 0;
  DriverInput input_;
  bool reportedNoBody_ = false;
  engine::Vec3 driven_;  // the velocity the last step gave the body, before contacts
  int hardHits_ = 0;
  float lastImpact_ = 0;

  bool autopilot_ = false;
  std::vector<engine::Vec3> route_;
  std::size_t next_ = 0;
  float autopilotSpeed_ = 30;  // km/h
  std::vector<float> speeds_;  // km/h per point, 0 for the cruise speed
  bool careful_ = false;
  bool hold_ = false;
  bool held_ = false;
  std::string blocker_;
  const engine::SceneObject* blockerObject_ = nullptr;  // whose path blocker_ holds, so it is built once a blocker
};

}  // namespace packages
