/*
 * Builds the cars as child objects in Start, lane by lane, and keeps plain pointers to them in
 * cars_. Update then watches those cars and sends one that has finished an open lane back to its
 * beginning, using the same spacing that set them apart at first.
 */
#include "packages/traffic/TrafficSpawner.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/traffic/TrafficCar.h"
#include "packages/traffic/TrafficLane.h"

namespace packages {

void TrafficSpawner::Start() {
  if (carsPerLane < 0 || carsPerLane > kMaxCarsPerLane) {
    GetLog().Warning("TrafficSpawner on " + Object().Path() + ": carsPerLane " + std::to_string(carsPerLane) +
                     " is not 0 to 64");
    carsPerLane = std::clamp(carsPerLane, 0, kMaxCarsPerLane);
  }
  // Leaves at least 1 between one car's tail and the next one's nose: a car 4.2 long needs a
  // spacing of 5.2.
  if (spacing < carSize.z + 1) spacing = carSize.z + 1;
  int made = 0;
  for (TrafficLane* lane : lanes) {
    if (!lane || lane->PointCount() < 2) {
      GetLog().Warning("TrafficSpawner on " + Object().Path() + ": a lane without two points gets no cars");
      continue;
    }
    // No more cars than fit the lane at this spacing.
    const float length = lane->Length();
    // A lane of 40 at spacing 15 fits 2 cars; one shorter than the spacing still gets 1.
    const int fit = std::max(1, static_cast<int>(length / spacing));
    const int count = std::min(carsPerLane, fit);
    for (int i = 0; i < count; ++i) {
      engine::SceneObject& car = Object().CreateChild("Car" + std::to_string(made));
      car.Add<engine::PhysicsBody>().isKinematic = true;
      engine::BoxVolume& box = car.Add<engine::BoxVolume>();
      box.size = carSize;
      // Raised by half its height, so the box stands on the car's origin instead of sinking
      // halfway below it.
      box.center = {0, carSize.y * 0.5f, 0};
      engine::MeshRenderer& paint = car.Add<engine::MeshRenderer>();
      paint.color =
          colors.empty() ? engine::Color{0.6f, 0.6f, 0.62f, 1} : colors[static_cast<std::size_t>(made) % colors.size()];
      if (bodyMesh) {
        paint.mesh = bodyMesh;
        paint.material = bodyMaterial;
        if (detailMesh) {
          engine::MeshRenderer& details = car.CreateChild("Details").Add<engine::MeshRenderer>();
          details.mesh = detailMesh;
          details.materials = detailMaterials;
        }
      }
      // Added after the body and box, which its Awake looks up. The lane must be set before
      // PlaceOnLane, which does nothing without one.
      TrafficCar& driver = car.Add<TrafficCar>();
      driver.lane = lane;
      driver.cruiseSpeed = cruiseSpeed;
      // The first car furthest along, so the queue drives off in order.
      driver.PlaceOnLane(static_cast<float>(count - 1 - i) * spacing);
      cars_.push_back(&driver);
      ++made;
    }
  }
}

void TrafficSpawner::Update() {
  for (TrafficCar* car : cars_) {
    if (!car || !car->lane || !car->AtEnd() || !StartIsClear(*car->lane)) continue;
    // The move shows in the car's transform at once, so a second car waiting for this start finds
    // it taken in the same pass.
    car->PlaceOnLane(0);
  }
}

bool TrafficSpawner::StartIsClear(const TrafficLane& lane) const {
  const engine::Vec3 start = lane.WorldPoint(0);
  for (const TrafficCar* car : cars_)
    if (car && engine::Distance(car->GetTransform().Position(), start) < spacing) return false;
  return true;
}

}  // namespace packages
