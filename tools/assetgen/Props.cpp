// The city's props where stacked primitives read poorly: a street tree of a tapering trunk under
// a lumpy crown, and the computer traffic's car, whose painted body is a model of its own (the
// spawner tints it) beside the unpainted windows, wheels, lights and bumpers. Each stands on the
// ground at its origin, its front along +z.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Model.h"

namespace assetgen {

namespace {

Model Tree() {
  enum { kBark, kLeaves };
  Model m({"TreeBark", "WorldFoliage"});
  m.Frustum(kBark, {0, 0, 0}, 3.4f, 0.22f, 0.12f, 7);
  // Branches into the crown, so the trunk does not end in the air.
  m.Frustum(kBark, {0.05f, 2.6f, 0}, 1.2f, 0.1f, 0.03f, 5);
  struct Blob {
    V3 centre;
    float size;
  };
  for (const Blob& b : {Blob{{0, 4.1f, 0}, 3.0f}, Blob{{0.85f, 3.6f, 0.35f}, 2.0f}, Blob{{-0.75f, 3.75f, -0.45f}, 2.2f},
                        Blob{{0.15f, 5.1f, 0.2f}, 1.9f}, Blob{{-0.3f, 3.5f, 0.8f}, 1.7f}}) {
    const float r = b.size / 2;
    m.Blob(kLeaves, b.centre, {r, r * 0.9f, r});
  }
  return m;
}

// 1.8 m wide, 1.5 m high, 4.2 m long: the size of the traffic's solid box.
Model CarBody() {
  Model m({"CarPaint"});
  m.RoundedBox(0, {-0.9f, 0.28f, -2.1f}, {0.9f, 0.95f, 2.1f}, 0.22f);
  m.RoundedBox(0, {-0.8f, 0.9f, -1.25f}, {0.8f, 1.5f, 0.85f}, 0.2f);
  return m;
}

Model CarDetails() {
  enum { kWindow, kTyre, kHead, kTail, kTrim };
  Model m({"CarWindow", "TyreMat", "BusHeadLight", "BusTailLight", "BusTrim"});
  for (int slot : {kWindow, kHead, kTail}) m.CastsNoShadow(slot);  // flush on the body
  // Windows on the cabin: windscreen, rear window, two a side.
  m.Panel(kWindow, {0, 1.22f, 0.856f}, {0, 0, 1}, 1.42f, 0.44f);
  m.Panel(kWindow, {0, 1.22f, -1.256f}, {0, 0, -1}, 1.42f, 0.42f);
  for (float side : {-1.0f, 1.0f})
    for (float z : {-0.62f, 0.3f}) m.Panel(kWindow, {side * 0.806f, 1.2f, z}, {side, 0, 0}, 0.82f, 0.42f);
  // Wheels: rounded discs in the arches.
  for (float side : {-1.0f, 1.0f})
    for (float z : {-1.35f, 1.35f}) {
      const float x0 = side > 0 ? 0.7f : -0.92f;
      m.RoundedBox(kTyre, {x0, 0, z - 0.33f}, {x0 + 0.22f, 0.66f, z + 0.33f}, 0.1f);
    }
  for (float x : {-0.62f, 0.62f}) {
    m.Panel(kHead, {x, 0.72f, 2.106f}, {0, 0, 1}, 0.36f, 0.14f);
    m.Panel(kTail, {x, 0.78f, -2.106f}, {0, 0, -1}, 0.32f, 0.14f);
  }
  m.Box(kTrim, {-0.92f, 0.26f, 2.0f}, {0.92f, 0.46f, 2.18f});
  m.Box(kTrim, {-0.92f, 0.26f, -2.18f}, {0.92f, 0.46f, -2.0f});
  return m;
}

}  // namespace

void AddProps(Catalogue& catalogue) {
  catalogue.AddMesh("Tree", Tree());
  catalogue.AddMesh("CarBody", CarBody());
  catalogue.AddMesh("CarDetails", CarDetails());
}

}  // namespace assetgen
