// The seven buses of the store, each a model of its own size standing on the ground (origin under
// the middle of the body), front along +z, doors on the right (+x). The body is a shell: a lower
// body, window belts of pillars and glass, a rounded roof, so the seats inside show through the
// glass. The skin, seats, lights, sign and stripe have material slots of their own, so the
// garage's skin, colour and seat covers reach every bus through the same shared materials. Wheels,
// door leaves and brake lights are the prefabs' own parts: they move.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/Model.h"

namespace assetgen {

namespace {

enum Slot { kSkin, kGlass, kTrim, kHeadLight, kTailLight, kSign, kStripe, kSeat, kInterior };

constexpr float kHalfW = 1.25f;
constexpr float kPillar = 0.12f;  // between two side windows
constexpr float kWheelY = 0.5f;   // the axles' height

struct Deck {
  float sill, top;  // the window belt
};

struct BusShape {
  const char* name;
  float length, height;
  float floor;              // the body's underside
  std::vector<Deck> decks;  // from the bottom
  std::vector<float> axles;
  float joint = 0;          // an articulated bus's turntable, or 0
  float middleDoor = -100;  // a second door's centre, if any
  float rearWindow = 0;     // the rear window's lower edge (over the engine)
  bool luggage = false;     // a coach's lockers under the floor
  bool electric = false;    // batteries on the roof, a light bar where the engine grille would be
  bool skylights = false;   // glass in the roof
  bool rearBand = false;    // the stripe across the back between the decks
  float bay = 1.3f;         // a side window's length
};

constexpr float kFrontDoorBack = 0.85f;  // the front door's centre behind the front, ahead of the front wheels
constexpr float kDoorWidth = 1.1f;

struct Builder {
  Model& m;
  const BusShape& s;
  float front() const { return s.length / 2; }
  float back() const { return -s.length / 2; }
  float doorZ() const { return front() - kFrontDoorBack; }

  bool InDoor(float z0, float z1, bool right, int deck) const {
    if (!right || deck > 0) return false;
    for (float d : {doorZ(), s.middleDoor})
      if (z1 > d - kDoorWidth / 2 - 0.05f && z0 < d + kDoorWidth / 2 + 0.05f) return true;
    return false;
  }
  bool InJoint(float z0, float z1) const { return s.joint != 0 && z1 > s.joint - 0.6f && z0 < s.joint + 0.6f; }

  // The body's stretches along z: one, or two either side of the articulation's bellows.
  std::vector<std::pair<float, float>> Sections() const {
    if (s.joint == 0) return {{back(), front()}};
    return {{back(), s.joint - 0.4f}, {s.joint + 0.4f, front()}};
  }

  void Body() {
    const float roofBase = s.decks.back().top;
    for (auto [z0, z1] : Sections()) {
      m.RoundedBox(kSkin, {-kHalfW, s.floor, z0}, {kHalfW, s.decks[0].sill, z1}, 0.14f);
      m.RoundedBox(kSkin, {-kHalfW, roofBase, z0}, {kHalfW, s.height, z1}, 0.3f);
      for (std::size_t d = 1; d < s.decks.size(); ++d)
        m.RoundedBox(kSkin, {-kHalfW, s.decks[d - 1].top, z0}, {kHalfW, s.decks[d].sill, z1}, 0.06f);
      // Inside: a floor on each deck and a light ceiling, seen through the windows.
      for (const Deck& deck : s.decks) {
        const float len = z1 - z0 - 0.3f, mid = (z0 + z1) / 2;
        m.Panel(kInterior, {0, deck.sill + 0.004f, mid}, {0, 1, 0}, 2 * kHalfW - 0.2f, len);
        m.Panel(kInterior, {0, deck.top - 0.004f, mid}, {0, -1, 0}, 2 * kHalfW - 0.2f, len);
      }
    }
    if (s.joint != 0) Bellows();
  }

  void Bellows() {
    for (int i = 0; i < 6; ++i) {
      const float z = s.joint - 0.4f + 0.8f * static_cast<float>(i) / 5;
      m.Box(kTrim, {-kHalfW + 0.06f, s.floor + 0.1f, z - 0.05f}, {kHalfW - 0.06f, s.height - 0.08f, z + 0.05f});
    }
    m.Box(kTrim, {-kHalfW + 0.1f, s.floor + 0.12f, s.joint - 0.42f}, {kHalfW - 0.1f, s.height - 0.1f, s.joint + 0.42f});
  }

  // One side's window belt for a deck: pillars and glass, gaps where a door or the bellows are.
  void Belt(float side, int deck) {
    const Deck& d = s.decks[static_cast<std::size_t>(deck)];
    const float x = side * kHalfW, h = d.top - d.sill, yc = (d.sill + d.top) / 2;
    auto post = [&](float z0, float z1) {
      m.Box(kSkin, {std::min(x, x - side * 0.1f), d.sill, z0}, {std::max(x, x - side * 0.1f), d.top, z1});
    };
    std::vector<std::pair<float, float>> gaps;
    if (side > 0 && deck == 0)
      for (float dz : {doorZ(), s.middleDoor})
        if (dz > back()) gaps.push_back({dz - kDoorWidth / 2 - 0.04f, dz + kDoorWidth / 2 + 0.04f});
    if (s.joint != 0) gaps.push_back({s.joint - 0.4f, s.joint + 0.4f});
    std::sort(gaps.begin(), gaps.end());
    gaps.push_back({front() - 0.15f, front()});
    post(front() - 0.15f, front());
    float from = back() + 0.15f;
    post(back(), from);
    for (auto [g0, g1] : gaps) {
      // The free stretch before this gap: windows of about one bay each, a pillar between two.
      const float span = g0 - from;
      if (span > 0.3f) {
        const int n = std::max(1, static_cast<int>(std::lround(span / s.bay)));
        const float len = span / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
          const float z0 = from + len * static_cast<float>(i), z1 = z0 + len - (i + 1 < n ? kPillar : 0);
          m.Panel(kGlass, {x - side * 0.05f, yc, (z0 + z1) / 2}, {side, 0, 0}, z1 - z0, h);
          if (i + 1 < n) post(z1, z1 + kPillar);
        }
      } else if (span > 0) {
        post(from, g0);
      }
      if (g1 >= front()) break;
      post(g0 - kPillar * 0.5f, g0);
      post(g1, g1 + kPillar * 0.5f);
      from = g1 + kPillar * 0.5f;
    }
  }

  void Doors() {
    for (float dz : {doorZ(), s.middleDoor}) {
      if (dz < back()) continue;
      const float top = s.decks[0].top;
      // The doorway: dark steps and a frame, where the leaf slides away.
      m.Panel(kTrim, {kHalfW + 0.004f, (s.floor + 0.12f + top) / 2, dz}, {1, 0, 0}, kDoorWidth + 0.08f,
              top - s.floor - 0.12f);
      m.Box(kTrim, {kHalfW - 0.02f, top - 0.02f, dz - kDoorWidth / 2 - 0.06f},
            {kHalfW + 0.03f, top + 0.08f, dz + kDoorWidth / 2 + 0.06f});
    }
    // The middle door never opens (nobody is let off there): its leaves are drawn shut.
    if (s.middleDoor > back()) {
      const float top = s.decks[0].top, yc = (s.floor + 0.3f + top) / 2;
      for (float half : {-1.0f, 1.0f})
        m.Panel(kGlass, {kHalfW + 0.012f, yc, s.middleDoor + half * kDoorWidth / 4}, {1, 0, 0}, kDoorWidth / 2 - 0.04f,
                top - s.floor - 0.4f);
    }
  }

  void Front() {
    const float z = front();
    const Deck& low = s.decks[0];
    // Windscreen between the corner posts, the sign in the roof band above it.
    m.Panel(kGlass, {0, (low.sill + low.top) / 2, z - 0.05f}, {0, 0, 1}, 2 * kHalfW - 0.24f, low.top - low.sill);
    for (float side : {-1.0f, 1.0f})
      m.Box(kSkin, {side > 0 ? kHalfW - 0.12f : -kHalfW, low.sill, z - 0.15f},
            {side > 0 ? kHalfW : -kHalfW + 0.12f, low.top, z});
    for (std::size_t d = 1; d < s.decks.size(); ++d) {
      const Deck& up = s.decks[d];
      m.Panel(kGlass, {0, (up.sill + up.top) / 2, z - 0.05f}, {0, 0, 1}, 2 * kHalfW - 0.24f, up.top - up.sill);
      for (float side : {-1.0f, 1.0f})
        m.Box(kSkin, {side > 0 ? kHalfW - 0.12f : -kHalfW, up.sill, z - 0.15f},
              {side > 0 ? kHalfW : -kHalfW + 0.12f, up.top, z});
    }
    const float signY = (s.decks.back().top + s.height) / 2 - 0.04f;
    if (s.decks.size() > 1) {
      // A double decker's sign sits between the decks.
      const float y = (low.top + s.decks[1].sill) / 2;
      m.Panel(kTrim, {0, y, z + 0.006f}, {0, 0, 1}, 1.9f, s.decks[1].sill - low.top - 0.04f);
      m.Panel(kSign, {0, y, z + 0.012f}, {0, 0, 1}, 1.7f, s.decks[1].sill - low.top - 0.12f);
    } else {
      m.Panel(kTrim, {0, signY, z + 0.006f}, {0, 0, 1}, 1.9f, 0.3f);
      m.Panel(kSign, {0, signY, z + 0.012f}, {0, 0, 1}, 1.7f, 0.2f);
    }
    // Headlights, a grille between them, the bumper.
    const float lampY = s.floor + 0.45f;
    for (float x : {-0.82f, 0.82f}) {
      m.Panel(kTrim, {x, lampY, z + 0.006f}, {0, 0, 1}, 0.56f, 0.3f);
      m.Panel(kHeadLight, {x, lampY, z + 0.012f}, {0, 0, 1}, 0.46f, 0.2f);
    }
    m.Panel(kTrim, {0, lampY + 0.05f, z + 0.006f}, {0, 0, 1}, 0.8f, 0.18f);
    m.RoundedBox(kTrim, {-kHalfW - 0.03f, s.floor - 0.04f, z - 0.08f}, {kHalfW + 0.03f, s.floor + 0.24f, z + 0.14f},
                 0.08f);
    // Driver: seat and wheel behind the windscreen, on the left.
    m.Box(kSeat, {-1.05f, low.sill, z - 1.25f}, {-0.45f, low.sill + 0.2f, z - 0.7f});
    m.Box(kSeat, {-1.05f, low.sill + 0.2f, z - 1.3f}, {-0.45f, low.sill + 0.95f, z - 1.18f});
    m.Box(kTrim, {-0.95f, low.sill + 0.3f, z - 0.55f}, {-0.55f, low.sill + 0.62f, z - 0.5f});
    // Mirrors on their arms, seen from behind as well.
    for (float side : {-1.0f, 1.0f}) {
      const float x0 = side * kHalfW, x1 = side * (kHalfW + 0.28f);
      m.Box(kTrim, {std::min(x0, x1), low.top - 0.1f, z - 0.06f}, {std::max(x0, x1), low.top - 0.04f, z});
      m.Box(kTrim, {std::min(x1, x1 + side * 0.1f), low.top - 0.65f, z - 0.08f},
            {std::max(x1, x1 + side * 0.1f), low.top - 0.05f, z + 0.02f});
    }
  }

  void Rear() {
    const float z = back();
    const Deck& last = s.decks.back();
    // The rear window over the engine, skin below it.
    const float winLow = std::max(s.rearWindow, last.sill);
    m.Panel(kGlass, {0, (winLow + last.top) / 2, z + 0.05f}, {0, 0, -1}, 2 * kHalfW - 0.24f, last.top - winLow);
    for (std::size_t d = 0; d < s.decks.size(); ++d) {
      const Deck& deck = s.decks[d];
      for (float side : {-1.0f, 1.0f})
        m.Box(kSkin, {side > 0 ? kHalfW - 0.12f : -kHalfW, deck.sill, z},
              {side > 0 ? kHalfW : -kHalfW + 0.12f, deck.top, z + 0.15f});
      const float solidTop = d + 1 == s.decks.size() ? winLow : deck.top;
      if (solidTop > deck.sill + 0.01f)
        m.Box(kSkin, {-kHalfW + 0.12f, deck.sill, z}, {kHalfW - 0.12f, solidTop, z + 0.15f});
    }
    // The route number over the window.
    const float signY = (last.top + s.height) / 2 - 0.04f;
    m.Panel(kTrim, {0, signY, z - 0.006f}, {0, 0, -1}, 0.8f, 0.24f);
    m.Panel(kSign, {0, signY, z - 0.012f}, {0, 0, -1}, 0.66f, 0.16f);
    // The engine grille: louvres on a dark panel under the window, tall tail light clusters at the
    // corners (the brake lights of the prefabs sit on their upper halves), reversing lights below.
    const float grilleLow = s.floor + 0.4f,
                grilleHigh = s.electric ? s.floor + 0.75f : std::min(winLow - 0.15f, s.decks[0].sill + 0.55f);
    if (s.electric) m.Panel(kTailLight, {0, winLow - 0.2f, z - 0.012f}, {0, 0, -1}, 1.5f, 0.08f);
    if (s.rearBand && s.decks.size() > 1) {
      const float y0 = s.decks[0].top, y1 = s.decks[1].sill;
      m.Box(kStripe, {-kHalfW + 0.05f, y0 + 0.04f, z - 0.02f}, {kHalfW - 0.05f, y1 - 0.04f, z});
    }
    const float gy = (grilleLow + grilleHigh) / 2, gh = grilleHigh - grilleLow;
    m.Panel(kTrim, {0, gy, z - 0.006f}, {0, 0, -1}, 1.5f, gh);
    const int louvres = std::max(3, static_cast<int>(gh / 0.11f));
    for (int i = 0; i < louvres; ++i) {
      const float y = grilleLow + 0.06f + (gh - 0.12f) * static_cast<float>(i) / static_cast<float>(louvres - 1);
      m.Box(kSkin, {-0.7f, y - 0.022f, z - 0.05f}, {0.7f, y + 0.022f, z + 0.01f});
    }
    const float lampLow = s.floor + 0.3f, lampHigh = s.decks[0].sill + 0.55f;
    for (float x : {-1.0f, 1.0f}) {
      m.Panel(kTrim, {x, (lampLow + lampHigh) / 2, z - 0.006f}, {0, 0, -1}, 0.34f, lampHigh - lampLow + 0.06f);
      m.Panel(kTailLight, {x, lampHigh - (lampHigh - lampLow) * 0.35f, z - 0.012f}, {0, 0, -1}, 0.26f,
              (lampHigh - lampLow) * 0.6f);
      m.Panel(kHeadLight, {x, lampLow + 0.1f, z - 0.012f}, {0, 0, -1}, 0.26f, 0.12f);  // reversing light
    }
    // A dark band round the rear window, so it reads as glass from afar.
    const float wy = (winLow + last.top) / 2, wh = last.top - winLow, ww = 2 * kHalfW - 0.24f;
    m.Panel(kTrim, {0, winLow - 0.05f, z - 0.004f}, {0, 0, -1}, ww + 0.2f, 0.1f);
    m.Panel(kTrim, {0, last.top + 0.05f, z - 0.004f}, {0, 0, -1}, ww + 0.2f, 0.1f);
    for (float x : {-1.0f, 1.0f}) m.Panel(kTrim, {x * (ww / 2 + 0.05f), wy, z - 0.004f}, {0, 0, -1}, 0.1f, wh);
    m.RoundedBox(kTrim, {-kHalfW - 0.03f, s.floor - 0.04f, z - 0.14f}, {kHalfW + 0.03f, s.floor + 0.24f, z + 0.08f},
                 0.08f);
  }

  void Arches() {
    for (float az : s.axles)
      for (float side : {-1.0f, 1.0f})
        m.Arch(kTrim, {side * (kHalfW + 0.004f), kWheelY, az}, {side, 0, 0}, 0.62f, s.floor);
  }

  void Stripe() {
    const float y = s.decks[0].sill - 0.16f;
    // Along the sides only: the rear is the lights' and the grille's.
    for (auto [z0, z1] : Sections())
      for (float side : {-1.0f, 1.0f})
        m.Box(kStripe, {side > 0 ? kHalfW : -kHalfW - 0.015f, y - 0.09f, z0 + 0.12f},
              {side > 0 ? kHalfW + 0.015f : -kHalfW, y + 0.09f, z1 - 0.12f});
    if (s.luggage) {
      // Locker doors between the axles, outlined on the skin.
      const float lo = s.floor + 0.18f, hi = s.decks[0].sill - 0.32f;
      const float from = s.axles.back() + 0.8f, to = s.axles.front() - 0.8f;
      for (float side : {-1.0f, 1.0f})
        for (float z = from; z + 1.2f <= to; z += 1.35f) {
          const V3 n{side, 0, 0};
          m.Panel(kTrim, {side * (kHalfW + 0.004f), (lo + hi) / 2, z + 0.6f}, n, 1.24f, hi - lo + 0.04f);
          m.Panel(kSkin, {side * (kHalfW + 0.008f), (lo + hi) / 2, z + 0.6f}, n, 1.18f, hi - lo - 0.02f);
        }
    }
  }

  void Roof() {
    // Air conditioning over the middle; the electric bus carries its batteries along the roof.
    const float y = s.height;
    m.RoundedBox(kTrim, {-0.75f, y - 0.02f, -1.6f}, {0.75f, y + 0.2f, 0.6f}, 0.06f);
    if (s.electric)
      for (float z : {-4.2f, 1.2f}) m.RoundedBox(kSkin, {-0.95f, y - 0.02f, z}, {0.95f, y + 0.26f, z + 2.8f}, 0.12f);
    if (s.skylights)
      for (float z : {front() - 2.2f, -2.6f, back() + 1.6f}) {
        m.Panel(kTrim, {0, y + 0.003f, z}, {0, 1, 0}, 1.5f, 1.3f);
        m.Panel(kGlass, {0, y + 0.008f, z}, {0, 1, 0}, 1.4f, 1.2f);
      }
  }

  // Pairs of seats down both sides, facing forwards, leaving the doors and the driver clear.
  void Seats() {
    for (std::size_t d = 0; d < s.decks.size(); ++d) {
      const float y = s.decks[d].sill;
      const float first = d == 0 ? front() - 1.9f : front() - 0.8f;
      for (float z = first; z > back() + 0.7f; z -= 0.82f) {
        if (InJoint(z - 0.5f, z + 0.2f)) continue;
        for (float side : {-1.0f, 1.0f}) {
          if (InDoor(z - 0.6f, z + 0.3f, side > 0, static_cast<int>(d))) continue;
          const float x0 = side > 0 ? 0.28f : -1.08f, x1 = side > 0 ? 1.08f : -0.28f;
          m.Box(kSeat, {x0, y, z - 0.42f}, {x1, y + 0.16f, z});
          m.Box(kSeat, {x0, y + 0.16f, z - 0.5f}, {x1, y + 0.72f, z - 0.4f});
        }
      }
    }
  }

  Model Build() {
    Body();
    for (std::size_t d = 0; d < s.decks.size(); ++d)
      for (float side : {-1.0f, 1.0f}) Belt(side, static_cast<int>(d));
    Doors();
    Front();
    Rear();
    Arches();
    Stripe();
    Roof();
    Seats();
    return m;
  }
};

Model MakeBus(const BusShape& shape) {
  Model m({"SkinMat", "BusGlass", "BusTrim", "BusHeadLight", "BusTailLight", "BusSign", "BusStripe", "SeatMat",
           "BusInterior"});
  // Seats, floors, lights, the sign and the stripe sit inside the body or flush on it.
  for (int slot : {kHeadLight, kTailLight, kSign, kStripe, kSeat, kInterior}) m.CastsNoShadow(slot);
  Builder builder{m, shape};
  return builder.Build();
}

// The store's seven, in its order; axles and doors as the bus prefabs place wheels and leaves.
std::vector<BusShape> Shapes() {
  std::vector<BusShape> shapes;
  BusShape city{"BusCity", 11.0f, 3.1f, 0.32f, {{1.15f, 2.55f}}, {3.4f, -3.1f}};
  city.middleDoor = -0.4f;
  city.rearWindow = 1.85f;
  shapes.push_back(city);

  BusShape midi{"BusMidi", 9.2f, 2.9f, 0.32f, {{1.1f, 2.4f}}, {2.5f, -2.4f}};
  midi.rearWindow = 1.75f;
  midi.bay = 1.15f;
  shapes.push_back(midi);

  BusShape articulated{"BusArticulated", 14.5f, 3.1f, 0.32f, {{1.15f, 2.55f}}, {5.15f, 0.9f, -5.05f}};
  articulated.joint = -0.6f;
  articulated.middleDoor = 2.4f;
  articulated.rearWindow = 1.85f;
  shapes.push_back(articulated);

  BusShape doubleDecker{"BusDouble", 10.8f, 4.3f, 0.32f, {{1.05f, 2.1f}, {2.5f, 3.7f}}, {3.3f, -3.0f}};
  doubleDecker.rearWindow = 2.5f;
  doubleDecker.rearBand = true;
  shapes.push_back(doubleDecker);

  BusShape coach{"BusCoach", 12.6f, 3.5f, 0.4f, {{1.6f, 2.95f}}, {4.2f, -3.4f, -4.7f}};
  coach.rearWindow = 1.95f;
  coach.luggage = true;
  coach.bay = 1.6f;
  shapes.push_back(coach);

  BusShape electric{"BusElectric", 12.0f, 3.1f, 0.32f, {{1.05f, 2.6f}}, {3.9f, -3.6f}};
  electric.middleDoor = -0.9f;
  electric.rearWindow = 1.6f;
  electric.electric = true;
  electric.bay = 1.9f;
  shapes.push_back(electric);

  BusShape royal{"BusRoyal", 13.0f, 4.1f, 0.4f, {{1.35f, 2.2f}, {2.5f, 3.65f}}, {4.4f, -3.6f, -4.9f}};
  royal.rearWindow = 2.6f;
  royal.luggage = true;
  royal.skylights = true;
  royal.rearBand = true;
  royal.bay = 1.9f;
  shapes.push_back(royal);
  return shapes;
}

}  // namespace

void AddModels(Catalogue& catalogue) {
  for (const BusShape& shape : Shapes()) catalogue.AddMesh(shape.name, MakeBus(shape));
}

}  // namespace assetgen
