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
