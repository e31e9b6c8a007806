// One physics step with one dynamic body (the bus) driving among N static volumes: stop
// triggers along its lane, which it enters and leaves, and solid buildings beside it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

using bench::allocations;

namespace {

class EnterCounter : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "BenchEnterCounter";
  void OnTriggerEnter(engine::BoxVolume&) override { ++enters; }
  void OnTriggerExit(engine::BoxVolume&) override { ++exits; }
  long long enters = 0;
  long long exits = 0;
};

constexpr int kColumns = 25;
constexpr float kSpacing = 12;
constexpr float kLaneLength = kColumns * kSpacing;

// Rows of kColumns volumes, 20 to a block, blocks under a city root (a content-like tree):
// row 0 is the bus's lane of stop triggers, the other rows are solid buildings.
void BuildCity(engine::Runtime& rt, int count) {
  engine::SceneObject& city = rt.ActiveScene().CreateObject("City");
  engine::SceneObject* block = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 20 == 0) block = &city.CreateChild("Block" + std::to_string(i / 20));
    engine::SceneObject& item = block->CreateChild("Item" + std::to_string(i));
    const int row = i / kColumns, column = i % kColumns;
    item.GetTransform().SetPosition({static_cast<float>(column) * kSpacing, 0, static_cast<float>(row) * kSpacing});
    auto& volume = item.Add<engine::BoxVolume>();
    volume.isTrigger = row == 0;
    volume.size = row == 0 ? engine::Vec3{4, 4, 4} : engine::Vec3{8, 10, 8};
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  engine::Runtime rt;
  BuildCity(rt, static_cast<int>(state.range(0)));
  engine::SceneObject& busObject = rt.ActiveScene().CreateObject("Bus");
  auto& bus = busObject.Add<engine::PhysicsBody>();
  bus.drag = 0.05f;
  auto& counter = busObject.Add<EnterCounter>();
  busObject.Add<engine::BoxVolume>().size = {2.5f, 3, 12};
  busObject.GetTransform().SetRotation(engine::Quat::Euler(0, 90, 0));  // facing along the lane
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(rt);

  auto drive = [&] {
    bus.velocity = {15, 0, 0};
    world.Step(engine::Time::kFixedStep);
    if (busObject.GetTransform().Position().x > kLaneLength) bus.MovePosition({-10, 0, 0});
  };
  for (int i = 0; i < 2000; ++i) drive();  // a lap or two: every vector at its full size
  const long long before = allocations;
  for (auto _ : state) drive();
  state.counters["allocs/step"] = static_cast<double>(allocations - before) /
                                  static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["enters/step"] = static_cast<double>(counter.enters) / static_cast<double>(state.iterations() + 2000);
}
BENCHMARK(BM_PhysicsStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
