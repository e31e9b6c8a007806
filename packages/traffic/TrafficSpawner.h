#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "packages/traffic/TrafficLane.h"

namespace packages {

class TrafficCar;

// Fills its lanes with computer cars when its scene starts: `carsPerLane` cars, `spacing`
// apart from each lane's first point, each a box of `carSize` with a kinematic body, a solid
// volume and a painted box for the renderer. A car that reaches the end of an open lane goes
// back to the lane's start once the start is clear. With `bodyMesh` the car draws that model
// painted in its colour (on `bodyMaterial`), and `detailMesh` unpainted over it (windows, wheels
// and lights, in the slots of `detailMaterials`).
class TrafficSpawner : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "TrafficSpawner";
  static void Describe(engine::TypeBuilder<TrafficSpawner>& t) {
    t.Field("lanes", &TrafficSpawner::lanes)
        .Field("carsPerLane", &TrafficSpawner::carsPerLane)
        .Field("spacing", &TrafficSpawner::spacing)
        .Field("carSize", &TrafficSpawner::carSize)
        .Field("cruiseSpeed", &TrafficSpawner::cruiseSpeed)
        .Field("colors", &TrafficSpawner::colors)
        .Field("bodyMesh", &TrafficSpawner::bodyMesh)
        .Field("bodyMaterial", &TrafficSpawner::bodyMaterial)
        .Field("detailMesh", &TrafficSpawner::detailMesh)
        .Field("detailMaterials", &TrafficSpawner::detailMaterials);
  }

  static constexpr int kMaxCarsPerLane = 64;

  std::vector<TrafficLane*> lanes;
  int carsPerLane = 3;
  float spacing = 15;  // between cars along a lane
  engine::Vec3 carSize{1.8f, 1.5f, 4.2f};
  float cruiseSpeed = 0;              // 0: each lane's own speed
  std::vector<engine::Color> colors;  // painted in turn; none: a plain grey
  engine::Mesh* bodyMesh = nullptr;
  engine::Material* bodyMaterial = nullptr;
  engine::Mesh* detailMesh = nullptr;
  std::vector<engine::Material*> detailMaterials;

  void Start() override;
  void Update() override;

  const std::vector<TrafficCar*>& Cars() const { return cars_; }

private:
  bool StartIsClear(const TrafficLane& lane) const;

  std::vector<TrafficCar*> cars_;
};

}  // namespace packages
