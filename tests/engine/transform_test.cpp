#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "tests/support/Harness.h"

using engine::Quat;
using engine::Vec3;

namespace {
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_TRUE(engine::Near(a, b, 1e-3f)) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(Transform, WorldPoseComposesParents) {
  testing_support::Harness h;
  auto& parent = h.Make("Bus");
  auto& child = h.Make("Bus/Door");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetLocalPosition({0, 0, 1});

  ExpectNear(child.GetTransform().Position(), {12, 0, 0}, "forward of a bus turned right is +x");
  ExpectNear(child.GetTransform().Forward(), {1, 0, 0}, "the child faces with its parent");
  ExpectNear(child.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 0}, "inverse");

  child.GetTransform().SetPosition({10, 0, -4});
  ExpectNear(child.GetTransform().LocalPosition(), {2, 0, 0}, "world set goes through the parent");

  // Re-parenting keeps the world pose.
  child.SetParent(nullptr);
  ExpectNear(child.GetTransform().Position(), {10, 0, -4}, "kept on re-parenting");
  ExpectNear(child.GetTransform().Forward(), {1, 0, 0}, "rotation kept on re-parenting");
}

// The world pose is kept between changes: every change of an ancestor, at any depth and in any
// order of reads, and a new parent, must show in the descendants read afterwards.
TEST(Transform, KeptWorldPoseFollowsEveryChangeAbove) {
  testing_support::Harness h;
  auto& root = h.Make("Road");
  auto& car = h.Make("Road/Car");
  auto& wheel = h.Make("Road/Car/Wheel");
  auto& other = h.Make("Lane");
  other.GetTransform().SetLocalPosition({0, 0, 100});
  wheel.GetTransform().SetLocalPosition({1, 0, 0});
  engine::Transform& w = wheel.GetTransform();
  ExpectNear(w.Position(), {1, 0, 0}, "at first");
  const auto stamp = w.WorldStamp();

  car.GetTransform().SetLocalPosition({0, 0, 5});  // the wheel was read, its parent not
  ExpectNear(w.Position(), {1, 0, 5}, "the parent moved");
  ExpectNear(car.GetTransform().Position(), {0, 0, 5}, "the parent itself");
  root.GetTransform().SetLocalEulerAngles({0, 90, 0});  // two levels up
  ExpectNear(w.Position(), {5, 0, -1}, "the grandparent turned");
  ExpectNear(w.Forward(), {1, 0, 0}, "and the wheel with it");
  root.GetTransform().SetLocalScale({2, 2, 2});
  ExpectNear(w.LossyScale(), {2, 2, 2}, "the grandparent grew");
  EXPECT_NE(w.WorldStamp(), stamp);

  const auto still = w.WorldStamp();
  other.GetTransform().SetLocalPosition({0, 0, 50});
  wheel.GetTransform().SetLocalPosition({1, 0, 0});  // the same value again
  EXPECT_EQ(w.WorldStamp(), still) << "nothing above the wheel changed";

  wheel.SetParent(&other, false);
  ExpectNear(w.Position(), {1, 0, 50}, "a new parent");
  EXPECT_NE(w.WorldStamp(), still);
  other.GetTransform().SetPosition({0, 0, 60});
  ExpectNear(w.Position(), {1, 0, 60}, "the new parent moved");
  root.GetTransform().SetLocalPosition({9, 9, 9});
  ExpectNear(w.Position(), {1, 0, 60}, "the old parent no longer counts");
}

TEST(Transform, EulerDegreesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 5}, {80, 200, 0}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e);
    Vec3 back = q.EulerAngles();
    EXPECT_LT(engine::Angle(q, Quat::Euler(back)), 0.05f) << e.x << "," << e.y << "," << e.z;
    EXPECT_GE(back.y, 0.0f);
    EXPECT_LT(back.y, 360.0f);
  }
  EXPECT_NEAR(Quat::Euler({0, 90, 0}).EulerAngles().y, 90.0f, 1e-3f);
}

// The turns the frame works out most (a car's heading, a wheel's spin) skip sines, cosines and
// normalising where the answer is known, and must give the very bits the plain formulas give:
// the game's results depend on them. The plain formulas, as written before.
Quat PlainEuler(Vec3 d) {
  return Quat::AngleAxis(d.y, {0, 1, 0}) * Quat::AngleAxis(d.x, {1, 0, 0}) * Quat::AngleAxis(d.z, {0, 0, 1});
}

float PlainPositive(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 PlainEulerAngles(Quat in) {
  const Quat q = in.Normalized();
  const float sinX = engine::Clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
  float ax, ay, az;
  if (std::fabs(sinX) > 0.9999f) {
    ax = std::copysign(90.0f, sinX);
    ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * engine::kRadToDeg;
    az = 0;
  } else {
    ax = std::asin(sinX) * engine::kRadToDeg;
    ay = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * engine::kRadToDeg;
    az = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * engine::kRadToDeg;
  }
  return {PlainPositive(ax), PlainPositive(ay), PlainPositive(az)};
}

// Float by float, bitwise (so -0 is not +0); a NaN is any NaN, as which of two NaNs an
// operation passes on is the compiler's choice of operand order.
template <class T>
bool SameBitsOrNaN(const T& a, const T& b) {
  static_assert(sizeof(T) % sizeof(float) == 0);
  float x[sizeof(T) / sizeof(float)], y[sizeof(T) / sizeof(float)];
  std::memcpy(x, &a, sizeof(T));
  std::memcpy(y, &b, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
    if (std::memcmp(&x[i], &y[i], sizeof(float)) != 0 && !(std::isnan(x[i]) && std::isnan(y[i]))) return false;
  return true;
}

TEST(Transform, EulerConversionsGiveThePlainFormulasBits) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> angles{0.0f,   -0.0f,  1e-30f, -1e-30f, 1e-7f, 0.5f, -0.5f, 30,      45,
                                  89.99f, 90,     -90,    179.99f, 180,   -180, 270,   359.99f, 360,
                                  -360,   720.5f, -1e6f,  3.4e38f, inf,   -inf, nan,   1e-45f,  123.456f};
  std::vector<Vec3> eulers;
  for (float x : angles)
    for (float y : angles)
      for (float z : {0.0f, -0.0f, 10.0f, nan}) eulers.push_back({x, y, z});
  for (float y : angles) eulers.push_back({0, y, 0});
  std::mt19937 random(7);
  std::uniform_real_distribution<float> degrees(-720, 720);
  for (int i = 0; i < 2000; ++i) eulers.push_back({degrees(random), degrees(random), i % 3 ? 0.0f : degrees(random)});

  std::vector<Quat> rotations;
  for (Vec3 e : eulers) {
    const Quat q = Quat::Euler(e);
    ASSERT_TRUE(SameBitsOrNaN(q, PlainEuler(e))) << "Euler(" << e.x << ", " << e.y << ", " << e.z << ")";
    rotations.push_back(q);
  }
  // Rotations as they come out of products and normalising, and some that no Euler gives.
  std::uniform_real_distribution<float> part(-1, 1);
  for (int i = 0; i < 2000; ++i) rotations.push_back(Quat{part(random), part(random), part(random), part(random)});
  for (float zero : {0.0f, -0.0f})
    for (float y : {0.3f, -0.3f, 1.0f, 0.0f})
      for (float w : {0.9f, -0.9f, 0.0f}) rotations.push_back({zero, y, -zero, w});
  rotations.push_back({0, 0, 0, 0});
  rotations.push_back({nan, 0, 0, 1});
  rotations.push_back({0, inf, 0, 1});
  rotations.push_back({0.7071068f, 0, 0, 0.7071068f});  // straight up
  for (const Quat& q : rotations) {
    const Vec3 back = q.EulerAngles();
    ASSERT_TRUE(SameBitsOrNaN(back, PlainEulerAngles(q)))
        << "EulerAngles of (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
  }
}

// An object's own move keeps its world rotation and scale worked out, its own turn or growth
// keeps its world position: after any mix of changes at any level, everything read is what a
// tree that never kept anything gives, bit for bit.
TEST(Transform, KeptWorldPoseIsWhatAFreshTreeGives) {
  testing_support::Harness h;
  engine::Transform* kept[] = {&h.Make("Road").GetTransform(), &h.Make("Road/Car").GetTransform(),
                               &h.Make("Road/Car/Wheel").GetTransform()};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-3, 3);
  Vec3 positions[3] = {}, angles[3] = {}, scales[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  for (int i = 0; i < 500; ++i) {
    const std::size_t level = random() % 3;
    engine::Transform& t = *kept[level];
    switch (random() % 3) {
      case 0: t.SetLocalPosition(positions[level] = {value(random), value(random), value(random)}); break;
      case 1:
        t.SetLocalEulerAngles(angles[level] = {value(random) * 60, value(random) * 60, value(random) * 60});
        break;
      default: t.SetLocalScale(scales[level] = {value(random), 1, value(random)}); break;
    }
    testing_support::Harness fresh;  // the same local fields, nothing worked out before
    engine::Transform* same[] = {&fresh.Make("Road").GetTransform(), &fresh.Make("Road/Car").GetTransform(),
                                 &fresh.Make("Road/Car/Wheel").GetTransform()};
    for (int k = 0; k < 3; ++k) {
      same[k]->SetLocalPosition(positions[k]);
      same[k]->SetLocalEulerAngles(angles[k]);
      same[k]->SetLocalScale(scales[k]);
    }
    const int k = static_cast<int>(random() % 3);  // read one level, so that others stay unread
    ASSERT_TRUE(SameBitsOrNaN(kept[k]->Position(), same[k]->Position())) << "step " << i << ", level " << k;
    ASSERT_TRUE(SameBitsOrNaN(kept[k]->Rotation(), same[k]->Rotation())) << "step " << i << ", level " << k;
    ASSERT_TRUE(SameBitsOrNaN(kept[k]->LossyScale(), same[k]->LossyScale())) << "step " << i << ", level " << k;
  }
}

// Points turned up (and back down) a line of parents, where most levels are not turned at all: the bits of the
// plain formula, zeros of either sign, infinities and NaNs included.
Vec3 PlainTransformPoint(const engine::Transform& t, Vec3 local) {
  const Vec3 p = t.LocalPosition() + t.LocalRotation() * engine::Scale(t.LocalScale(), local);
  const engine::SceneObject* parent = t.Object().Parent();
  return parent ? PlainTransformPoint(parent->GetTransform(), p) : p;
}

Vec3 PlainInverseTransformPoint(const engine::Transform& t, Vec3 world) {
  const engine::SceneObject* parent = t.Object().Parent();
  const Vec3 inParent = parent ? PlainInverseTransformPoint(parent->GetTransform(), world) : world;
  const Vec3 p = t.LocalRotation().Inverse() * (inParent - t.LocalPosition());
  auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  const Vec3 s = t.LocalScale();
  return {safe(p.x, s.x), safe(p.y, s.y), safe(p.z, s.z)};
}

TEST(Transform, TransformPointGivesThePlainFormulasBits) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> values{0.0f, -0.0f, 1, -1, 2.5f, -1e-7f, 1e-45f, 3.4e38f, -3.4e38f, inf, -inf, nan};
  const std::vector<Quat> turns{
      {0, 0, 0, 1},  {-0.0f, 0, 0, 1}, {0, -0.0f, -0.0f, 1}, Quat::Euler({0, 90, 0}), Quat::Euler({30, 45, 10}),
      {0, 0, 0, -1}, {nan, 0, 0, 1},   {0, 0, 0, inf}};
  const std::vector<Vec3> scales{{1, 1, 1}, {2, 2, 2}, {-1, 1, 1}, {0, 1, 1}, {1, -0.0f, 1}, {inf, 1, 1}};
  std::mt19937 random(7);
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  auto point = [&] { return Vec3{pick(values), pick(values), pick(values)}; };

  testing_support::Harness h;
  engine::Transform* levels[] = {&h.Make("City").GetTransform(), &h.Make("City/Traffic").GetTransform(),
                                 &h.Make("City/Traffic/Car").GetTransform()};
  for (int i = 0; i < 20000; ++i) {
    for (engine::Transform* t : levels) {
      // Mostly plain grouping levels, as in the city.
      const bool plain = random() % 2 == 0;
      t->SetLocalPosition(plain ? Vec3{} : point());
      t->SetLocalRotation(plain ? Quat{} : pick(turns));
      t->SetLocalScale(plain ? Vec3{1, 1, 1} : pick(scales));
    }
    const Vec3 local = i % 4 == 0 ? point() : Vec3{pick(values), 1.5f, -2.25f};
    const engine::Transform& car = *levels[i % 3];
    ASSERT_TRUE(SameBitsOrNaN(car.TransformPoint(local), PlainTransformPoint(car, local)))
        << "case " << i << ": (" << local.x << ", " << local.y << ", " << local.z << ")";
    ASSERT_TRUE(SameBitsOrNaN(car.InverseTransformPoint(local), PlainInverseTransformPoint(car, local)))
        << "inverse, case " << i << ": (" << local.x << ", " << local.y << ", " << local.z << ")";
  }
}

TEST(Transform, LookRotationFacesTheTarget) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0, 2}, {0, 1, 0}};
  for (Vec3 d : dirs) {
    Quat q = Quat::LookRotation(d);
    ExpectNear(q * Vec3{0, 0, 1}, engine::Normalized(d), "forward");
  }
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3{0, 1, 0}, {0, 1, 0}, "up stays up");
}
