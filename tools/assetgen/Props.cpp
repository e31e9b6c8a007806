// The city's props where stacked primitives read poorly: a street tree of a tapering trunk under
// a lumpy crown, and the computer traffic's car, whose painted body is a model of its own (the
// spawner tints it) beside the unpainted windows, wheels, lights and bumpers. Each stands on the
// ground at its origin, its front along +z; the train's locomotive and carriages too, painted by
// the material their prefab puts in the first slot.
#include <cmath>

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
  m.TakesTint(0);
  m.BeveledBox(0, {-0.9f, 0.28f, -2.1f}, {0.9f, 0.95f, 2.1f}, 0.22f);
  m.BeveledBox(0, {-0.8f, 0.9f, -1.25f}, {0.8f, 1.5f, 0.85f}, 0.2f);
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
  // Wheels: flattened lumps in the arches, round enough at a car's size.
  for (float side : {-1.0f, 1.0f})
    for (float z : {-1.35f, 1.35f}) {
      m.Blob(kTyre, {side * 0.81f, 0.33f, z}, {0.11f, 0.33f, 0.33f});
    }
  for (float x : {-0.62f, 0.62f}) {
    m.Panel(kHead, {x, 0.72f, 2.106f}, {0, 0, 1}, 0.36f, 0.14f);
    m.Panel(kTail, {x, 0.78f, -2.106f}, {0, 0, -1}, 0.32f, 0.14f);
  }
  m.Box(kTrim, {-0.92f, 0.26f, 2.0f}, {0.92f, 0.46f, 2.18f});
  m.Box(kTrim, {-0.92f, 0.26f, -2.18f}, {0.92f, 0.46f, -2.0f});
  return m;
}

// A railway vehicle of `length` on two bogies, body centred on the origin, front along +z: the
// locomotive with a cab at the front, or a carriage with a row of windows and two doors a side.
Model Rail(float length, bool locomotive) {
  enum { kPaint, kWindow, kTrim, kLamp, kWheel };
  Model m({"TrainPaint", "CarWindow", "BusTrim", "BusHeadLight", "TyreMat"});
  for (int slot : {kWindow, kLamp}) m.CastsNoShadow(slot);
  const float h = length / 2, w = 1.5f, floorY = 0.95f, roof = locomotive ? 3.9f : 3.75f;
  m.Box(kTrim, {-w + 0.1f, 0.55f, -h + 0.3f}, {w - 0.1f, floorY, h - 0.3f});  // the frame
  m.RoundedBox(kPaint, {-w, floorY, -h}, {w, roof - 0.35f, h}, 0.2f);
  m.RoundedBox(kTrim, {-w + 0.05f, roof - 0.5f, -h + 0.05f}, {w - 0.05f, roof, h - 0.05f}, 0.35f);
  // Bogies: a frame and two wheel pairs each.
  for (float bz : {-h + 2.6f, h - 2.6f}) {
    m.Box(kTrim, {-w + 0.15f, 0.3f, bz - 1.4f}, {w - 0.15f, 0.75f, bz + 1.4f});
    for (float side : {-1.0f, 1.0f})
      for (float dz : {-0.85f, 0.85f}) {
        m.Blob(kWheel, {side * (w - 0.22f), 0.45f, bz + dz}, {0.1f, 0.45f, 0.45f});
      }
  }
  const float winLow = 2.0f, winHigh = 2.95f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (w + 0.004f);
    if (locomotive) {
      m.Panel(kWindow, {x, (winLow + winHigh) / 2, h - 1.2f}, {side, 0, 0}, 1.2f, winHigh - winLow);
      for (float z : {-h + 2.0f, -2.0f, 2.0f}) m.Panel(kTrim, {x, 2.3f, z}, {side, 0, 0}, 2.4f, 0.9f);  // louvres
    } else {
      for (float z = -h + 1.6f; z < h - 1.4f; z += 1.55f)
        if (std::abs(std::abs(z) - (h - 2.6f)) > 0.7f)
          m.Panel(kWindow, {x, (winLow + winHigh) / 2, z}, {side, 0, 0}, 1.2f, winHigh - winLow);
      for (float z : {-h + 1.0f, h - 1.0f}) m.Panel(kTrim, {x, 2.1f, z}, {side, 0, 0}, 1.0f, 2.2f);  // doors
    }
  }
  for (float end : {-1.0f, 1.0f}) {
    const float z = end * (h + 0.004f);
    const V3 n{0, 0, end};
    const bool cab = locomotive && end > 0;
    if (cab) {
      m.Panel(kWindow, {0, 2.55f, z}, n, 2.4f, 1.0f);
      for (float x : {-0.9f, 0.9f}) m.Panel(kLamp, {x, 1.45f, z}, n, 0.4f, 0.25f);
    } else {
      m.Panel(kTrim, {0, 2.0f, z}, n, 0.9f, 2.0f);  // the gangway
    }
    for (float x : {-1.0f, 1.0f})  // buffers
      m.Box(kTrim, {x - 0.18f, 0.7f, end > 0 ? h : -h - 0.3f}, {x + 0.18f, 1.0f, end > 0 ? h + 0.3f : -h});
  }
  return m;
}

// A person in four parts that the prefabs move on their own (the walk swings the legs, a wave the
// arm), each centred where the primitive it replaces was: the torso with the other arm, its hand
// and the neck, the head under its hair, one leg and shoe, one arm and hand. Their renderers tint
// the clothes and the face (slot 0); hair, hands, neck and shoes keep their materials' colours.
Model PersonTorso() {
  Model m({"CityPaint", "PersonSkin"});
  m.TakesTint(0);
  m.BeveledBox(0, {-0.24f, -0.4f, -0.14f}, {0.24f, 0.4f, 0.14f}, 0.1f);
  m.Box(0, {-0.39f, -0.3f, -0.07f}, {-0.25f, 0.36f, 0.07f});  // the arm that hangs
  m.Blob(1, {-0.32f, -0.36f, 0}, {0.06f, 0.07f, 0.06f});      // its hand
  m.Box(1, {-0.06f, 0.38f, -0.06f}, {0.06f, 0.5f, 0.06f});    // the neck
  return m;
}

Model PersonHead() {
  Model m({"CityPaint", "PersonHair"});
  m.TakesTint(0);
  m.Blob(0, {0, 0, 0}, {0.14f, 0.16f, 0.15f});
  m.Blob(1, {0, 0.07f, -0.05f}, {0.15f, 0.11f, 0.13f});      // over the crown and the back, the face clear
  m.Box(0, {-0.02f, -0.03f, 0.13f}, {0.02f, 0.02f, 0.17f});  // the nose, which way it faces
  return m;
}

Model PersonLeg() {
  Model m({"CityPaint", "PersonShoe"});
  m.TakesTint(0);
  m.Box(0, {-0.08f, -0.38f, -0.08f}, {0.08f, 0.425f, 0.08f});
  m.Box(1, {-0.085f, -0.425f, -0.09f}, {0.085f, -0.34f, 0.16f});
  return m;
}

Model PersonArm() {
  Model m({"CityPaint", "PersonSkin"});
  m.TakesTint(0);
  m.Box(0, {-0.07f, -0.28f, -0.07f}, {0.07f, 0.35f, 0.07f});
  m.Blob(1, {0, -0.33f, 0}, {0.06f, 0.07f, 0.06f});
  return m;
}

// The toll booth in a unit cube round its origin: its prefab scales it to the booth's solid box
// (2.4 x 3 x 3 m). A plinth, walls with a yellow kerb band, a band of windows all round with the
// pay hatch and its counter towards the lane (-x), and an overhanging roof.
Model TollBooth() {
  enum { kWall, kWindow, kTrim, kBand };
  Model m({"WorldFacade", "CarWindow", "BusTrim", "BusStripe"});
  m.CastsNoShadow(kWindow);
  m.CastsNoShadow(kBand);
  m.Box(kTrim, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.42f, 0.5f});
  m.RoundedBox(kWall, {-0.46f, -0.42f, -0.46f}, {0.46f, 0.3f, 0.46f}, 0.04f);
  m.Box(kBand, {-0.465f, -0.42f, -0.465f}, {0.465f, -0.36f, 0.465f});
  for (const V3 n : {V3{1, 0, 0}, V3{-1, 0, 0}, V3{0, 0, 1}, V3{0, 0, -1}}) {
    const V3 c{n[0] * 0.462f, 0.08f, n[2] * 0.462f};
    m.Panel(kWindow, c, n, 0.74f, 0.3f);
  }
  m.Panel(kTrim, {-0.462f, -0.08f, 0}, {-1, 0, 0}, 0.4f, 0.26f);   // the hatch under the window
  m.Box(kTrim, {-0.56f, -0.1f, -0.22f}, {-0.46f, -0.08f, 0.22f});  // its counter
  m.RoundedBox(kTrim, {-0.55f, 0.3f, -0.55f}, {0.55f, 0.42f, 0.55f}, 0.03f);
  m.RoundedBox(kWall, {-0.4f, 0.42f, -0.4f}, {0.4f, 0.5f, 0.4f}, 0.03f);
  return m;
}

// The station's shelter on the ground round its origin, open towards the kerb (-x), 2.4 m deep
// and 6.4 m long under its roof: a roof on four posts (its renderer's colour paints the roof), a
// glass back in a frame of rails, a glass end towards the bus's approach (-z), and a bench on
// two legs along the back.
Model Shelter() {
  enum { kRoof, kFrame, kGlass, kTrim };
  Model m({"ShelterRoof", "WorldMetal", "BusGlass", "BusTrim"});
  m.TakesTint(kRoof);
  m.CastsNoShadow(kGlass);
  m.RoundedBox(kRoof, {-1.2f, 2.8f, -3.2f}, {1.2f, 2.96f, 3.2f}, 0.05f);
  m.Box(kTrim, {-1.1f, 2.74f, -3.1f}, {1.1f, 2.8f, 3.1f});  // the roof's dark underside
  for (float x : {-0.95f, 0.98f})
    for (float z : {-3.1f, 3.1f}) m.Box(kFrame, {x - 0.05f, 0, z - 0.05f}, {x + 0.05f, 2.75f, z + 0.05f});
  // The back: glass between a top and a bottom rail.
  m.Box(kGlass, {0.96f, 0.3f, -3.05f}, {1.0f, 2.62f, 3.05f});
  for (float y : {0.22f, 2.62f}) m.Box(kFrame, {0.93f, y, -3.05f}, {1.03f, y + 0.1f, 3.05f});
  // The end towards the approaching bus: half the depth, so the kerb side stays open.
  m.Box(kGlass, {-0.1f, 0.3f, -3.12f}, {0.93f, 2.62f, -3.08f});
  m.Box(kFrame, {-0.15f, 0.22f, -3.15f}, {-0.05f, 2.72f, -3.05f});
  for (float y : {0.22f, 2.62f}) m.Box(kFrame, {-0.1f, y, -3.14f}, {0.93f, y + 0.1f, -3.06f});
  // The bench: a slatted seat on two legs.
  for (int i = 0; i < 3; ++i) {
    const float x = 0.12f + 0.2f * static_cast<float>(i);
    m.Box(kFrame, {x, 0.52f, -2.0f}, {x + 0.17f, 0.6f, 2.0f});
  }
  for (float z : {-1.7f, 1.7f}) m.Box(kTrim, {0.18f, 0, z - 0.05f}, {0.66f, 0.52f, z + 0.05f});
  return m;
}

}  // namespace

void AddProps(Catalogue& catalogue) {
  catalogue.AddMesh("Tree", Tree());
  catalogue.AddMesh("CarBody", CarBody());
  catalogue.AddMesh("CarDetails", CarDetails());
  catalogue.AddMesh("TrainLoco", Rail(14, true));
  catalogue.AddMesh("TrainCar", Rail(15, false));
  catalogue.AddMesh("TollBooth", TollBooth());
  catalogue.AddMesh("Shelter", Shelter());
  catalogue.AddMesh("PersonTorso", PersonTorso());
  catalogue.AddMesh("PersonHead", PersonHead());
  catalogue.AddMesh("PersonLeg", PersonLeg());
  catalogue.AddMesh("PersonArm", PersonArm());
}

}  // namespace assetgen
