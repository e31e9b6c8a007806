#include <gtest/gtest.h>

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

TEST(Transform, LookRotationFacesTheTarget) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, 0, 2}, {0, 1, 0}};
  for (Vec3 d : dirs) {
    Quat q = Quat::LookRotation(d);
    ExpectNear(q * Vec3{0, 0, 1}, engine::Normalized(d), "forward");
  }
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3{0, 1, 0}, {0, 1, 0}, "up stays up");
}
