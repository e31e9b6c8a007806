// The bus model: a body of 2.5 x 2.6 x 11 m centred on its origin, the size of the box it replaces,
// so each bus's prefab stretches it to its own length and height. Front along +z, doors on the
// right (+x). Windows are dark panels under glass; the lights, sign and stripe have materials of
// their own so the garage's skin and colour stay on the body alone.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Model.h"

namespace assetgen {

namespace {

enum Slot { kSkin, kGlass, kTrim, kHeadLight, kTailLight, kSign, kStripe };

constexpr float kHalfW = 1.25f, kHalfH = 1.3f, kHalfL = 5.5f, kRound = 0.15f;
constexpr float kFront = kHalfL, kBack = -kHalfL;

// A window: the dark inside seen through a pane of glass just above it.
void Window(Model& m, V3 centre, V3 normal, float width, float height) {
  m.Panel(kTrim, {centre[0] + normal[0] * 0.006f, centre[1], centre[2] + normal[2] * 0.006f}, normal, width, height);
  m.Panel(kGlass, {centre[0] + normal[0] * 0.016f, centre[1], centre[2] + normal[2] * 0.016f}, normal, width, height);
}

Model CityBus() {
  Model m({"SkinMat", "BusGlass", "BusTrim", "BusHeadLight", "BusTailLight", "BusSign", "BusStripe"});
  m.RoundedBox(kSkin, {-kHalfW, -kHalfH, kBack}, {kHalfW, kHalfH, kFront}, kRound);
  // The waist stripe, a little proud of the body all round.
  m.RoundedBox(kStripe, {-kHalfW - 0.02f, -0.925f, kBack - 0.02f}, {kHalfW + 0.02f, -0.675f, kFront + 0.02f},
               kRound + 0.02f);

  // Front: windscreen, destination sign above it, headlights, bumper.
  Window(m, {0, 0.25f, kFront}, {0, 0, 1}, 2.1f, 1.4f);
  m.Panel(kTrim, {0, 1.1f, kFront + 0.006f}, {0, 0, 1}, 1.8f, 0.26f);
  m.Panel(kSign, {0, 1.1f, kFront + 0.012f}, {0, 0, 1}, 1.6f, 0.17f);
  for (float x : {-0.85f, 0.85f}) m.Panel(kHeadLight, {x, -1.0f, kFront + 0.006f}, {0, 0, 1}, 0.42f, 0.2f);
  m.RoundedBox(kTrim, {-kHalfW - 0.03f, -kHalfH, kFront - 0.08f}, {kHalfW + 0.03f, -kHalfH + 0.28f, kFront + 0.14f},
               0.08f);

  // Rear: window, route number, the engine grille's louvres, tail lights, bumper.
  Window(m, {0, 0.62f, kBack}, {0, 0, -1}, 2.0f, 0.8f);
  m.Panel(kTrim, {0, 1.15f, kBack - 0.006f}, {0, 0, -1}, 0.8f, 0.2f);
  m.Panel(kSign, {0, 1.15f, kBack - 0.012f}, {0, 0, -1}, 0.66f, 0.13f);
  m.Panel(kTrim, {0, -0.3f, kBack - 0.006f}, {0, 0, -1}, 1.4f, 0.72f);
  for (int i = 0; i < 5; ++i) {
    const float y = -0.58f + 0.14f * static_cast<float>(i);
    m.RoundedBox(kSkin, {-0.68f, y - 0.035f, kBack - 0.05f}, {0.68f, y + 0.035f, kBack + 0.01f}, 0.02f);
  }
  for (float x : {-0.95f, 0.95f}) m.Panel(kTailLight, {x, -0.3f, kBack - 0.006f}, {0, 0, -1}, 0.22f, 0.72f);
  m.RoundedBox(kTrim, {-kHalfW - 0.03f, -kHalfH, kBack - 0.14f}, {kHalfW + 0.03f, -kHalfH + 0.28f, kBack + 0.08f},
               0.08f);

  // Sides: a row of windows, none over the front door on the right.
  for (float side : {-1.0f, 1.0f}) {
    const V3 normal{side, 0, 0};
    const float x = side * kHalfW;
    for (float z = -4.55f; z < 5.0f; z += 1.42f) {
      const bool door = side > 0 && z > 2.6f && z < 4.6f;
      if (!door) Window(m, {x, 0.42f, z}, normal, 1.28f, 1.05f);
    }
    if (side > 0) Window(m, {x, 0.42f, 4.85f}, normal, 0.9f, 1.05f);  // beside the driver, past the door
  }
  return m;
}

}  // namespace

void AddModels(Catalogue& catalogue) { catalogue.AddMesh("BusCity", CityBus()); }

}  // namespace assetgen
