/*
 * Each physics step turns a driver's request into a velocity and turn rate on the body, treating
 * forward speed and sideways slide separately. The route follower fills the same DriverInput as
 * the player's controls, so both obey one model: AdvanceRoute picks the next point, AutopilotInput
 * steers for it, and CarefulSpeed may lower the speed wanted. Step remembers the velocity it gave,
 * and OnCollisionEnter measures a hit against that. Update only turns the revolutions left by Step
 * into engine volume. Stepping depends on being registered with VehicleSystem, which OnEnable and
 * OnDisable handle.
 */
#include "packages/vehicle/VehicleController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/FieldProperty.h"

namespace packages {

namespace {

// The gear choice, the pedals and the autopilot share this threshold, so they agree on when the
// bus counts as stopped.
constexpr float kStanding = 0.5f;  // m/s: below this the brake pedal reverses

// Stops exactly at the target instead of overshooting: from 0.1 towards 0 with a step of 0.2 gives
// 0, not -0.1. The step is a magnitude; the direction comes from the comparison.
float Towards(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

// Parses "x y z; x y z" (commas also separate numbers) into points; false when a point does not
// have exactly three finite numbers.
bool ParsePoints(const std::string& text, std::vector<engine::Vec3>& out) {
  std::string numbers = text;
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  std::size_t start = 0;
  // Equality lets the piece after a trailing semicolon be looked at too; it is empty and is
  // skipped below.
  while (start <= numbers.size()) {
    std::size_t end = numbers.find(';', start);
    if (end == std::string::npos) end = numbers.size();
    const std::string part = numbers.substr(start, end - start);
    float xyz[3];
    int count = 0;
    const char* p = part.c_str();
    while (true) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == '\0') break;
      char* after = nullptr;
      const float v = std::strtof(p, &after);
      // strtof leaves the end pointer in place when it finds no number, and it accepts "nan" and
      // "inf", hence the finite test. Testing the count before the store keeps a fourth number out
      // of the array.
      if (after == p || !std::isfinite(v) || count == 3) return false;
      xyz[count++] = v;
      p = after;
    }
    // Empty pieces are ignored, so "1 2 3;;4 5 6;" gives two points, while a piece with one or two
    // numbers fails the whole text.
    if (count == 3)
      out.push_back({xyz[0], xyz[1], xyz[2]});
    else if (count != 0)
      return false;
    start = end + 1;
  }
  // Text made only of blanks and semicolons is a failure, so a route never starts from it.
  return !out.empty();
}

std::string ReadOnly(const char* name) { return std::string(name) + " is measured by the vehicle, not set"; }

}  // namespace

void VehicleController::Describe(engine::TypeBuilder<VehicleController>& t) {
  t.Field("topSpeed", &VehicleController::topSpeed)
      .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
      .Field("acceleration", &VehicleController::acceleration)
      .Field("brakeDeceleration", &VehicleController::brakeDeceleration)
      .Field("rollingResistance", &VehicleController::rollingResistance)
      .Field("gearCount", &VehicleController::gearCount)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
      .Field("steerSpeed", &VehicleController::steerSpeed)
      .Field("wheelBase", &VehicleController::wheelBase)
      .Field("grip", &VehicleController::grip)
      .Field("playerControlled", &VehicleController::playerControlled)
      .Field("engineSound", &VehicleController::engineSound)
      .Field("idleVolume", &VehicleController::idleVolume)
      .Field("fullVolume", &VehicleController::fullVolume)
      .Field("idleRpm", &VehicleController::idleRpm)
      .Field("maxRpm", &VehicleController::maxRpm)
      .Field("bumpSound", &VehicleController::bumpSound)
      .Field("bumpVolume", &VehicleController::bumpVolume)
      .Field("hardHitSpeed", &VehicleController::hardHitSpeed)
      .Field("arriveRadius", &VehicleController::arriveRadius);
  // Speed and gear are results of the step, so a write leaves the vehicle unchanged and gets a
  // text back saying why.
  engine::Property(
      t, "speed", [](const VehicleController& v) { return v.Speed(); },
      [](VehicleController&, const float&) { return ReadOnly("speed"); });
  engine::Property(
      t, "gear", [](const VehicleController& v) { return v.Gear(); },
      [](VehicleController&, const int&) { return ReadOnly("gear"); });
  t.Op("DriveThrough", &VehicleController::DriveThrough)
      .Op("AutopilotSpeed", &VehicleController::AutopilotSpeed)
      .Op("StopAutopilot", &VehicleController::StopAutopilot);
}

void VehicleController::OnEnable() { VehicleSystem::Of(GetRuntime()).Register(*this); }

// The input is cleared so that LastInput does not go on reporting a pressed pedal while no steps
// run. The route is kept, and an active autopilot carries on once enabled again.
void VehicleController::OnDisable() {
  VehicleSystem::Of(GetRuntime()).Unregister(*this);
  input_ = {};
}

// Looked up on each call and null when absent. Step asks every time, so the flag limits the
// warning to one per component.
engine::PhysicsBody* VehicleController::Body() {
  engine::PhysicsBody* body = Object().Get<engine::PhysicsBody>();
  if (!body && !reportedNoBody_) {
    reportedNoBody_ = true;
    GetLog().Warning("VehicleController on " + Object().Path() + " has no PhysicsBody to drive");
  }
  return body;
}

// Blends linearly, with reverse narrowing the lock as forward does. With the defaults, 12.5 m/s is
// half the top speed and gives 35 - 27 * 0.5 = 21.5 degrees. The floor on the top speed keeps the
// division defined.
float VehicleController::SteerLock(float speedMs) const {
  const float top = std::max(topSpeed / 3.6f, 0.1f);
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * engine::Clamp01(std::fabs(speedMs) / top);
}

// The order matters: the gear comes from the speed before the pedals act, the pedals then change
// that speed, and the steering uses the changed speed.
void VehicleController::Step(float dt) {
  if (!IsActiveAndEnabled()) return;
  engine::PhysicsBody* body = Body();
  if (!body || !body->IsActiveAndEnabled() || body->isKinematic) {
    // Frozen or not simulated: nothing drives it, and it stands.
    forwardSpeed_ = 0;
    gear_ = 0;
    rpm_ = idleRpm;
    driven_ = {};
    return;
  }

  engine::Vec3 forward = engine::Normalized(Flat(GetTransform().Forward()));
  if (engine::Length(forward) < 0.5f) forward = {0, 0, 1};  // standing on its nose: drive along Z
  const engine::Vec3 velocity = Flat(body->velocity);
  // Signed, so negative means rolling backwards; what remains after taking it out is the slide.
  float vf = engine::Dot(velocity, forward);
  engine::Vec3 sideways = velocity - forward * vf;
  // With a grip of 6 and a step of 0.02 s, 88% of the slide is left. The floor at zero keeps a
  // large grip or step from throwing the bus to the other side.
  sideways = sideways * std::max(0.0f, 1.0f - std::max(grip, 0.0f) * dt);

  // Runs before the input is built, so the autopilot aims at a point not yet reached and starts
  // braking in the same step that it arrives.
  AdvanceRoute();
  // An active autopilot takes precedence over the player's controls; with neither, the empty input
  // lets the bus coast.
  if (autopilot_)
    input_ = AutopilotInput(vf);
  else if (playerControlled)
    input_ = VehicleSystem::Of(GetRuntime()).PlayerInput();
  else
    input_ = {};
  const float throttle = engine::Clamp01(input_.throttle);
  const float brake = engine::Clamp01(input_.brake);

  const float top = std::max(topSpeed, 0.0f) / 3.6f;
  const float reverseTop = std::max(maxReverseSpeed, 0.0f) / 3.6f;
  const int gears = std::max(gearCount, 1);
  // The speed range of one gear: 90 km/h over 5 gears is 5 m/s each. The fallback of 1 avoids
  // dividing by zero.
  const float band = top > 0 ? top / static_cast<float>(gears) : 1.0f;
  // Engine force fades out over the last 2% below a top speed.
  auto pull = [](float speed, float limit) {
    // For a limit of 25 m/s the pull is full up to 24.5, half at 24.75 and none from 25 on. Beyond
    // the limit it does not brake either.
    return limit > 0 ? engine::Clamp01((limit - speed) / (0.02f * limit)) : 0.0f;
  };

  // At 12 m/s with 5 m/s bands this gives 1 + 2 = gear 3; at 25 m/s the clamp holds it at 5
  // instead of 6. Near standstill the throttle wins over the brake, and with no pedal down the
  // gear stays 0.
  int gear = 0;
  if (vf > kStanding || (throttle > 0 && vf > -kStanding))
    gear = std::clamp(1 + static_cast<int>(std::max(vf, 0.0f) / band), 1, gears);
  else if (vf < -kStanding || (brake > 0 && throttle == 0))
    gear = -1;

  if (throttle > 0) {
    if (vf > -kStanding) {
      // The gear is at least 1 here, because throttle above -kStanding always selects a forward
      // gear. Gear 3 of 5 pulls at 0.75.
      const float gearFactor =
          gears > 1 ? 1.0f - 0.5f * static_cast<float>(gear - 1) / static_cast<float>(gears - 1) : 1.0f;
      vf += std::max(acceleration, 0.0f) * gearFactor * pull(vf, top) * throttle * dt;
    } else {
      vf = Towards(vf, 0, brakeDeceleration * throttle * dt);  // rolling back: the pedal brakes first
    }
  }
  // Reversing needs the throttle up; with both pedals down the brake only works against the
  // engine. The pull takes the backward speed as a positive number, hence -vf.
  if (brake > 0) {
    if (vf > kStanding || throttle > 0)
      vf = Towards(vf, 0, std::max(brakeDeceleration, 0.0f) * brake * dt);
    else
      vf -= std::max(acceleration, 0.0f) * 0.6f * pull(-vf, reverseTop) * brake * dt;
  }
  // Adds to the foot brake and slows motion in either direction, ending at zero without ever
  // reversing.
  if (input_.handbrake) vf = Towards(vf, 0, std::max(brakeDeceleration, 0.0f) * dt);
  if (throttle == 0 && brake == 0) vf = Towards(vf, 0, std::max(rollingResistance, 0.0f) * dt);

  const float lock = SteerLock(vf);
  steerAngle_ = Towards(steerAngle_, engine::Clamp(input_.steer, -1, 1) * lock, std::max(steerSpeed, 0.0f) * dt);
  // The lock can narrow faster than the wheels turn when the bus gains speed, so an angle now
  // outside it is pulled in at once.
  steerAngle_ = engine::Clamp(steerAngle_, -lock, lock);
  const float base = std::max(wheelBase, 0.5f);
  // Turn rate of a two-axle vehicle, v * tan(angle) / wheelbase: 10 m/s at 10 degrees over 6 m
  // gives about 16.8 degrees per second. It is zero at a standstill and changes sign in reverse.
  const float yawRate = vf * std::tan(steerAngle_ * engine::kDegToRad) / base * engine::kRadToDeg;

  body->velocity = forward * vf + sideways;
  body->angularVelocity = yawRate;
  driven_ = body->velocity;

  forwardSpeed_ = vf;
  gear_ = gear;
  // Revolutions climb through a gear's band and fall back at each upshift. At 12 m/s in gear 3,
  // within is 0.4 and load 0.58, so 700 to 2600 rpm gives 1802. Reverse has no band and stays at a
  // load of 0.3.
  const float within = gear > 0 ? engine::Clamp01((vf - band * static_cast<float>(gear - 1)) / band) : 0.0f;
  const float load = gear != 0 ? 0.3f + 0.7f * within : 0.2f * throttle;
  rpm_ = idleRpm + (maxRpm - idleRpm) * engine::Clamp01(std::max(load, 0.25f * throttle));
}

// The speed a contact knocked off is what the step drove minus what is left after drag and the
// push out of the obstacle; a light thing shoved aside takes almost nothing off.
void VehicleController::OnCollisionEnter(engine::BoxVolume&) {
  engine::PhysicsBody* body = Object().Get<engine::PhysicsBody>();
  if (!body || body->isKinematic) return;
  // Repeats the loss the body's drag causes in one step, so that slowing through drag is not taken
  // for a hit.
  const float damping = std::max(0.0f, 1.0f - std::max(body->drag, 0.0f) * engine::Time::kFixedStep);
  const float impact = engine::Length(Flat(driven_ * damping - body->velocity));
  driven_ = body->velocity;  // a second contact in the same step is the same hit
  const float hard = std::max(hardHitSpeed, 0.01f);
  // Written as a negation so that a not-a-number impact is rejected too.
  if (!(impact >= hard)) return;
  // Counted before the sound is looked at, so HardHits and LastImpact work without a bump sound.
  ++hardHits_;
  lastImpact_ = impact;
  if (bumpSound && bumpSound->clip && bumpSound->IsActiveAndEnabled()) {
    // Louder the harder, from a third of the volume at the threshold to all of it at 4 times.
    const float hardness = engine::Clamp01((impact / hard - 1.0f) / 3.0f);
    bumpSound->volume = std::max(bumpVolume, 0.0f) * (0.35f + 0.65f * hardness);
    bumpSound->Play();
  }
}

void VehicleController::Update() {
  if (!engineSound || !VehicleSystem::Of(GetRuntime()).EngineSoundsOn()) return;
  // Also starts the loop again if something stopped it, and leaves one already playing
  // undisturbed.
  if (!engineSound->IsPlaying() && engineSound->clip && engineSound->IsActiveAndEnabled()) {
    engineSound->loop = true;
    engineSound->Play();
  }
  const float span = maxRpm - idleRpm;
  const float revs = span > 0 ? engine::Clamp01((rpm_ - idleRpm) / span) : 0.0f;
  engineSound->volume = idleVolume + (fullVolume - idleVolume) * revs;
}

// ---- Autopilot ----------------------------------------------------------------------------

void VehicleController::StartAutopilot(std::vector<engine::Vec3> points, float speedKmh) {
  // No approach speeds and not careful: this route neither slows for its points nor looks for
  // obstacles.
  StartAutopilot(Route{std::move(points), {}, speedKmh, false});
}

// Replaces any route under way and begins at its first point. A hold set through HoldAutopilot is
// left as it was.
void VehicleController::StartAutopilot(Route route) {
  route_ = std::move(route.points);
  speeds_ = std::move(route.speeds);
  next_ = 0;
  autopilotSpeed_ = route.cruiseKmh;
  careful_ = route.careful;
  held_ = false;
  blocker_.clear();
  blocker_.reserve(128);  // a blocker's path is rewritten while driving
  autopilot_ = true;
}

// The cruise speed survives, so a later DriveThrough uses it again. Clearing the input keeps the
// autopilot's last pedals from showing in LastInput.
void VehicleController::StopAutopilot() {
  autopilot_ = false;
  route_.clear();
  speeds_.clear();
  next_ = 0;
  careful_ = hold_ = held_ = false;
  blocker_.clear();
  input_ = {};
}

// Parses into a local list, so a malformed text leaves the current route running. The speed is the
// last one set by AutopilotSpeed or by a route.
void VehicleController::DriveThrough(const std::string& points) {
  std::vector<engine::Vec3> parsed;
  if (!ParsePoints(points, parsed)) {
    GetLog().Warning("VehicleController on " + Object().Path() +
                     ": DriveThrough needs points \"x y z; x y z\", got \"" + points + "\"");
    return;
  }
  StartAutopilot(std::move(parsed), autopilotSpeed_);
}

void VehicleController::AdvanceRoute() {
  if (!autopilot_) return;
  const engine::Vec3 here = Flat(GetTransform().Position());
  const engine::Vec3 forward = Flat(GetTransform().Forward());
  // A loop, since closely spaced points can be reached in the same step.
  while (next_ < route_.size()) {
    const engine::Vec3 to = Flat(route_[next_]) - here;
    const float distance = engine::Length(to);
    // With a radius of 3, a point 5 m away and behind is skipped, but one 7 m behind is not, and
    // the bus turns round for it.
    const bool passed = engine::Dot(to, forward) < 0 && distance < 2 * arriveRadius;
    if (distance > arriveRadius && !passed) break;
    ++next_;
  }
}

DriverInput VehicleController::AutopilotInput(float forwardSpeed) {
  DriverInput in;
  // Worked out afresh each step; only a careful route obeys a hold.
  held_ = false;
  if (careful_) {
    const engine::PhysicsBody* body = Object().Get<engine::PhysicsBody>();
    held_ = hold_ || (body && body->drag > kHeldDrag);
  }
  if (next_ >= route_.size() || held_) {
    in.brake = forwardSpeed > kStanding ? 1.0f : 0.0f;  // arrived: brake, then stand
    in.handbrake = forwardSpeed <= kStanding;
    return in;
  }
  const engine::Vec3 local = GetTransform().InverseTransformPoint(route_[next_]);
  const float heading = std::atan2(local.x, local.z) * engine::kRadToDeg;  // + is to the right
  // Dividing by the lock asks for a wheel angle equal to the heading: 10 degrees with a lock of
  // 21.5 steers 0.47. The floor of 1 avoids dividing by zero.
  const float lock = std::max(SteerLock(forwardSpeed), 1.0f);
  in.steer = engine::Clamp(heading / lock, -1, 1);
  // Slow down for sharp turns, so the lock (narrow at speed) can make them.
  float wanted = autopilotSpeed_ / 3.6f * (std::fabs(heading) > 45 ? 0.4f : 1.0f);
  if (careful_) wanted = CarefulSpeed(forwardSpeed, wanted);
  const float error = wanted - forwardSpeed;
  // The handbrake is used because the foot brake at this speed would make Step reverse.
  if (wanted <= 0.05f && forwardSpeed <= kStanding) {
    in.handbrake = true;  // standing before the obstacle
    return in;
  }
  // Full throttle from 2 m/s too slow, full brake from 4 m/s too fast. The bus coasts through a
  // small excess, which keeps the pedals from alternating.
  if (error > 0)
    in.throttle = engine::Clamp01(error / 2.0f);
  else if (error < -1.0f || (careful_ && error < -0.2f))
    in.brake = engine::Clamp01(-error / 4.0f);
  return in;
}

// The speed that still stops in time: for the points ahead that want to be approached slowly,
// and for the nearest solid volume in the bus's way.
float VehicleController::CarefulSpeed(float forwardSpeed, float wanted) {
  constexpr float kComfort = 1.5f;  // m/s^2 of braking planned for
  constexpr float kGap = 3;         // metres left before an obstacle
  constexpr float kLookAhead = 120;
  const engine::Vec3 here = Flat(GetTransform().Position());
  float along = 0;
  engine::Vec3 from = here;
  // Distance is summed along the route, starting with the straight line from the bus to the next
  // point.
  for (std::size_t i = next_; i < route_.size() && along < kLookAhead; ++i) {
    along += engine::Length(Flat(route_[i]) - from);
    from = Flat(route_[i]);
    const float kmh = i < speeds_.size() ? speeds_[i] : 0.0f;
    if (kmh > 0) {
      const float slow = kmh / 3.6f;
      // From v^2 = slow^2 + 2 * a * s: a point wanting 18 km/h (5 m/s) 25 m ahead allows sqrt(25 +
      // 75) = 10 m/s now.
      wanted = std::min(wanted, std::sqrt(slow * slow + 2 * kComfort * along));
    }
  }

  engine::PhysicsBody* body = Object().Get<engine::PhysicsBody>();
  const engine::BoxVolume* own = Object().Get<engine::BoxVolume>();
  const engine::Vec3 forward = engine::Normalized(Flat(GetTransform().Forward()));
  const engine::Vec3 right = engine::Normalized(Flat(GetTransform().Right()));
  engine::Vec3 centre = GetTransform().Position() + engine::Vec3{0, 1, 0};
  // Used when the object has no solid box of its own to measure. The 0.8 below keeps the outer
  // rays inside the bus's width, so things it passes alongside do not stop it.
  float front = 1, side = 1;
  if (own && !own->isTrigger) {
    const engine::Obb box = own->WorldBox();
    centre = box.center;
    front = box.Radius(forward);
    side = box.Radius(right) * 0.8f;
  }
  const float brake = std::max(brakeDeceleration * 0.5f, 0.5f);
  // Stopping distance plus the gap and 6 m to spare: at 10 m/s and 3.5 m/s^2 that is 14.3 + 9 =
  // 23.3 m.
  const float range = std::max(forwardSpeed, 0.0f) * std::max(forwardSpeed, 0.0f) / (2 * brake) + kGap + 6;
  engine::RayFilter filter;
  filter.ignore = body;
  const engine::PhysicsWorld& world = engine::PhysicsWorld::Of(GetRuntime());
  // Starts just beyond the front so the rays do not begin inside the bus's own box.
  const engine::Vec3 origin = centre + forward * (front + 0.01f);
  float nearest = range;
  const engine::SceneObject* blocker = nullptr;
  const std::array<engine::Vec3, 3> origins{origin + right * -side, origin + right * 0.0f, origin + right * side};
  std::array<std::optional<engine::RayHit>, 3> rays;
  world.Raycast(origins, forward, range, filter, rays);
  for (const std::optional<engine::RayHit>& ray : rays)
    if (ray && ray->distance < nearest) {
      nearest = ray->distance;
      blocker = &ray->volume->Object();
    }
  // An empty path forces a rebuild even for the same object, since starting or stopping a route
  // clears the text but not the pointer.
  if (!blocker)
    blocker_.clear();
  else if (blocker != blockerObject_ || blocker_.empty())
    blocker->PathInto(blocker_);
  blockerObject_ = blocker;
  // With 3.5 m/s^2, an obstacle 17 m ahead leaves 14 m to stop in and allows 9.9 m/s. From 3 m
  // inwards the result is zero, which makes AutopilotInput stand on the handbrake.
  if (blocker) wanted = std::min(wanted, std::sqrt(2 * brake * std::max(nearest - kGap, 0.0f)));
  return wanted;
}

}  // namespace packages
