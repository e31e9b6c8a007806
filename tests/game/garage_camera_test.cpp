// The garage's orbit camera: placement and the pitch clamp, the preset moves and their returns
// on the running yaw, the slow turn, and swipe steering with its drag detection.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "game/garage/Kestra_RotateAround.h"
#include "game/garage/OrbitInput.h"
#include "game/state/Shared.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Frames short enough that the moves take many steps and the per-frame distance steps reach
// their limits: r = 0.001 * 250 * 0.02.
constexpr float kStep = 1.0f / 1000.0f;

class GarageCameraTest : public ::testing::Test {
protected:
  // A camera orbiting the display bus, at the given starting yaw and pitch, not turning by itself.
  Kestra_RotateAround& Camera(float yaw, float pitch = 0, float distance = 10) {
    h.Make("Bus").GetTransform().SetPosition({1, 0, 2});
    engine::SceneObject& o = h.Make("Camera");
    o.GetTransform().SetEulerAngles({pitch, yaw, 0});
    seat = &h.Make("SeatCam");
    seat->SetActive(false);
    cam = &o.Add<Kestra_RotateAround>();
    cam->target = &h.Find("Bus");
    cam->SeatCam = seat;
    cam->distance = distance;
    cam->rotationSpeed = 0;
    return *cam;
  }
  int& Request() { return Shared(h.Rt()).VehicleSelection.target; }
  bool& IsDrag() { return Shared(h.Rt()).Kestra_RotateAround.isDrag; }
  OrbitInput& Input() { return OrbitInput::Of(h.Rt()); }
  // Steps frames until the request is done; fails past `limit` frames.
  int RunRequest(int request, int limit = 2000) {
    Request() = request;
    int frames = 0;
    while (Request() != 0 && frames < limit) {
      h.Frame(kStep);
      ++frames;
    }
    EXPECT_LT(frames, limit) << "request " << request << " never ended";
    return frames;
  }
  int RunReturn(int limit = 2000) {
    cam->backTargetFun();
    int frames = 0;
    while (cam->ReturnRequested() && frames < limit) {
      h.Frame(kStep);
      ++frames;
    }
    EXPECT_LT(frames, limit) << "the return never ended";
    return frames;
  }
  engine::PointerEvent At(float x, float y) { return {1, {x, y}, {}}; }

  Harness h;
  Kestra_RotateAround* cam = nullptr;
  engine::SceneObject* seat = nullptr;
};

TEST_F(GarageCameraTest, StartTakesTheCameraAnglesAndPlacesItAroundTheTarget) {
  h.Make("Camera").Add<engine::PhysicsBody>();
  Camera(90, 15, 10);
  IsDrag() = true;
  h.Frame(0);  // a frame of no time: nothing turns
  EXPECT_FALSE(IsDrag()) << "the scene start ends any swipe of an earlier visit";
  EXPECT_NEAR(cam->Yaw(), 90, 1e-2);
  EXPECT_NEAR(cam->Pitch(), 15, 1e-2);
  EXPECT_TRUE(h.Find("Camera").Get<engine::PhysicsBody>()->freezeRotation);
  const engine::Transform& t = h.Find("Camera").GetTransform();
  const engine::Vec3 expected = engine::Quat::Euler(15, 90, 0) * engine::Vec3{0, 0, -10} + engine::Vec3{1, 0, 2};
  EXPECT_TRUE(engine::Near(t.Position(), expected, 1e-3f));
  EXPECT_LT(engine::Angle(t.Rotation(), engine::Quat::Euler(15, 90, 0)), 0.01f);
  EXPECT_NEAR(engine::Distance(t.Position(), {1, 0, 2}), 10, 1e-3);
}

TEST_F(GarageCameraTest, PitchIsClampedAndTheTopLimitDropsTo20AfterOneAndAHalfSeconds) {
  struct Case {
    float pitch;
    float first;  // pitch after the first frame
    float later;  // pitch after 1.5 seconds
  };
  for (const Case& c : {Case{-30, -20, -20}, Case{60, 60, 20}, Case{85, 80, 20}, Case{10, 10, 10}}) {
    SCOPED_TRACE(c.pitch);
    Harness run;
    run.Make("Bus");
    auto& k = run.Make("Camera").Add<Kestra_RotateAround>();
    run.Find("Camera").GetTransform().SetEulerAngles({c.pitch, 0, 0});
    k.target = &run.Find("Bus");
    run.Frame();
    EXPECT_NEAR(k.Pitch(), c.first, 1e-3);
    EXPECT_NEAR(engine::WrapAngle(run.Find("Camera").GetTransform().EulerAngles().x), c.first, 1e-2);
    run.Seconds(1.4);
    EXPECT_EQ(k.yMaxLimit, 80);
    run.Seconds(0.2);
    EXPECT_EQ(k.yMaxLimit, 20);
    EXPECT_NEAR(k.Pitch(), c.later, 1e-3);
  }
}

TEST_F(GarageCameraTest, TurnsSlowlyByItselfOnScaledTimeOnly) {
  Camera(359).rotationSpeed = 2;
  h.Frame(0.1f);
  EXPECT_NEAR(cam->Yaw(), 359 + 2 * 0.1 * 250 * 0.02, 1e-2);
  h.Time().timeScale = 0;
  h.Frames(10, 0.1f);
  EXPECT_NEAR(cam->Yaw(), 360, 1e-2);
  Request() = 1;
  h.Frames(10, 0.1f);
  EXPECT_NEAR(cam->Yaw(), 360, 1e-2) << "a move stands still while paused too";
  EXPECT_EQ(Request(), 1);
}

TEST_F(GarageCameraTest, MovesOneAndTwoEndOnTheRunningYawAndReturn) {
  Camera(359, 0, 18.45f);
  RunRequest(1);
  EXPECT_LE(cam->Yaw(), 310);
  EXPECT_GT(cam->Yaw(), 310 - 2);
  EXPECT_EQ(cam->LastMove(), 1);
  RunReturn();
  EXPECT_GE(cam->Yaw(), 360);
  EXPECT_LT(cam->Yaw(), 362) << "the yaw is not wrapped";
  EXPECT_EQ(cam->LastMove(), 0);

  RunRequest(2);
  EXPECT_GE(cam->Yaw(), 400);
  EXPECT_NEAR(cam->distance, 14, 0.11) << "moved in while above 14";
  RunReturn();
  EXPECT_LE(cam->Yaw(), 358);
  EXPECT_NEAR(cam->distance, 18.45, 0.11);
}

TEST_F(GarageCameraTest, RequestThreeAfterFiveTurnsBackTo358AndMovesOutTo16) {
  Camera(350, 0, 14);
  RunRequest(5);
  EXPECT_GE(cam->Yaw(), 500);
  EXPECT_NEAR(cam->distance, 13, 0.11);
  EXPECT_GE(cam->Pitch(), 9);
  EXPECT_LT(cam->Pitch(), 9.2);
  EXPECT_EQ(cam->LastMove(), 5);
  seat->SetActive(true);

  RunRequest(3);
  EXPECT_LE(cam->Yaw(), 358);
  EXPECT_GT(cam->Yaw(), 356);
  EXPECT_NEAR(cam->distance, 16, 0.11);
  EXPECT_FALSE(seat->ActiveSelf());
  EXPECT_EQ(cam->LastMove(), 3);

  // Asked again from 3, the request never ends; it only keeps the seat view hidden.
  Request() = 3;
  const float yaw = cam->Yaw();
  h.Frames(50, kStep);
  EXPECT_EQ(Request(), 3);
  EXPECT_EQ(cam->Yaw(), yaw);
  EXPECT_EQ(cam->LastMove(), 3);
}

TEST_F(GarageCameraTest, RequestFourRecordsThreeWhenComingFromSixOtherwiseFour) {
  Camera(360, 0, 18);
  RunRequest(6);
  EXPECT_GE(cam->Yaw(), 450);
  EXPECT_EQ(cam->LastMove(), 6);
  RunRequest(4);
  EXPECT_LE(cam->Yaw(), 358);
  EXPECT_EQ(cam->LastMove(), 3);
  Request() = 4;
  h.Frame(kStep);
  EXPECT_EQ(cam->LastMove(), 4);
  EXPECT_EQ(Request(), 4);
}

TEST_F(GarageCameraTest, RequestSixAfterFiveComesBackTo450AndLowersThePitch) {
  Camera(360, 0, 14);
  RunRequest(5);
  const float pitch = cam->Pitch();
  RunRequest(6);
  EXPECT_LE(cam->Yaw(), 450);
  EXPECT_GT(cam->Yaw(), 447);
  EXPECT_LT(cam->Pitch(), pitch);
  EXPECT_EQ(cam->LastMove(), 6);
  RunReturn();
  EXPECT_LE(cam->Yaw(), 362);
  EXPECT_NEAR(cam->distance, 18.45, 0.11);
}

TEST_F(GarageCameraTest, RequestSevenShowsTheSeatViewAtOnceAndItsReturnHidesIt) {
  Camera(360);
  Request() = 7;
  h.Frame(kStep);
  EXPECT_TRUE(seat->ActiveSelf());
  EXPECT_EQ(Request(), 0) << "cleared in the same frame";
  EXPECT_EQ(cam->LastMove(), 7);
  cam->backTargetFun();
  h.Frame(kStep);
  EXPECT_FALSE(seat->ActiveSelf());
  EXPECT_FALSE(cam->ReturnRequested());
  EXPECT_EQ(cam->LastMove(), 0);
}

TEST_F(GarageCameraTest, AReturnWithNoMoveRecordedWaitsForOne) {
  Camera(359);
  cam->backTargetFun();
  h.Frames(20, kStep);
  EXPECT_TRUE(cam->ReturnRequested());
  EXPECT_NEAR(cam->Yaw(), 359, 1e-2);
  Request() = 7;
  h.Frame(kStep);  // the move is recorded after this frame's return step
  h.Frame(kStep);
  EXPECT_FALSE(cam->ReturnRequested());
  EXPECT_FALSE(seat->ActiveSelf());
}

// ---- Swipes ---------------------------------------------------------------------------

TEST_F(GarageCameraTest, AShortSwipeEndsTheDragOnReleaseALongOneAfterTheCount) {
  Camera(0);
  h.Frame(0);  // the scene start
  Input().mouseX = 1;
  cam->DragStart();
  cam->OnPointerDown(At(100, 100));
  EXPECT_TRUE(Shared(h.Rt()).Kestra_RotateAround.isMousePressed);
  cam->OnDrag(At(120, 100));
  EXPECT_TRUE(IsDrag());
  h.Frame();
  EXPECT_NEAR(cam->Yaw(), 250 * 0.02, 1e-3) << "the mouse axis steers while dragging";
  cam->OnPointerUp(At(104, 200));  // 4 across: short
  EXPECT_FALSE(IsDrag());
  EXPECT_FALSE(Shared(h.Rt()).Kestra_RotateAround.isMousePressed);

  cam->OnPointerDown(At(100, 100));
  cam->OnDrag(At(130, 130));
  cam->OnPointerUp(At(105, 105));  // 5 and 5: long
  EXPECT_TRUE(IsDrag());
  EXPECT_TRUE(cam->IsInvoking("StartCounting"));
  h.Frame();  // the first count is due after 0.02 seconds
  EXPECT_TRUE(IsDrag());
  h.Frame();
  EXPECT_FALSE(IsDrag());
  EXPECT_GT(cam->Counter(), 0.01f);
  // A new drag cancels the count and starts it over.
  cam->OnPointerDown(At(0, 0));
  cam->OnDrag(At(50, 50));
  EXPECT_FALSE(cam->IsInvoking("StartCounting"));
  EXPECT_EQ(cam->Counter(), 0);
}

TEST_F(GarageCameraTest, EventsOutsideTheDragAreaAreIgnored) {
  Camera(0);
  h.Frame(0);
  cam->OnPointerDown(At(0, 0));
  cam->OnDrag(At(50, 50));
  EXPECT_FALSE(IsDrag());
  EXPECT_FALSE(Shared(h.Rt()).Kestra_RotateAround.isMousePressed);
}

TEST_F(GarageCameraTest, TouchesSteerWhenPresentAndALiftedFingerLeavesNoMovement) {
  Camera(0, 0);
  h.Frame(0);
  Input().touches = {{{100, 100}, {10, 5}}};
  Input().mouseX = 3;  // a browser may report emulated mouse movement beside the touches
  cam->DragStart();
  cam->OnPointerDown(At(100, 100));
  cam->OnDrag(At(150, 150));
  h.Frame();
  EXPECT_NEAR(cam->Yaw(), 10 * 250 * 0.008, 1e-3);
  EXPECT_NEAR(cam->Pitch(), -5 * 120 * 0.008, 1e-3);

  // The finger lifts after a long swipe: the drag goes on for a moment, with nothing to follow.
  cam->OnPointerUp(At(150, 150));
  Input().touches.clear();
  const float yaw = cam->Yaw();
  h.Frame(0.01f);
  EXPECT_TRUE(IsDrag());
  EXPECT_EQ(cam->Yaw(), yaw);

  // Two fingers stop the steering at once.
  IsDrag() = true;
  Input().touches = {{{100, 100}, {10, 0}}, {{300, 100}, {0, 0}}};
  h.Frame();
  EXPECT_FALSE(IsDrag());
}

// The drag area's release binding clears movementStart before the camera hears the release;
// the release must still end the swipe.
TEST_F(GarageCameraTest, ThroughTheUiTheDragAreaStartsAndEndsTheSwipe) {
  Camera(0);
  cam->rotationSpeed = 1;
  h.Add<engine::Canvas>("UI");
  engine::SceneObject& area = h.Make("UI/DragArea");
  auto& rect = area.Add<engine::UiRect>();
  rect.anchorMin = {0, 0, 0};
  rect.anchorMax = {1, 1, 0};
  rect.sizeDelta = {0, 0, 0};
  area.Add<engine::Image>();
  auto& trigger = area.Add<engine::PointerTrigger>();
  trigger.onPointerDown = {{cam, "DragStart", {}}};
  trigger.onPointerUp = {{cam, "DragEnd", {}}};
  auto& ui = engine::UiSystem::Of(h.Rt());

  ui.PointerDown(1, {100, 100});
  h.Frame();
  EXPECT_TRUE(cam->DragAreaTouched());
  EXPECT_TRUE(Shared(h.Rt()).Kestra_RotateAround.isMousePressed);
  ui.PointerMove(1, {102, 101});  // within the engine's drag threshold: no drag yet
  h.Frame();
  EXPECT_FALSE(IsDrag());
  ui.PointerMove(1, {200, 160});
  h.Frame();
  EXPECT_TRUE(IsDrag());
  const float yaw = cam->Yaw();
  h.Frame();
  EXPECT_EQ(cam->Yaw(), yaw) << "steering by a still mouse replaces the slow turn";
  ui.PointerUp(1, {102, 101});  // back where it was: a short swipe
  h.Frame();
  EXPECT_FALSE(cam->DragAreaTouched());
  EXPECT_FALSE(IsDrag());
  EXPECT_FALSE(Shared(h.Rt()).Kestra_RotateAround.isMousePressed);
  h.Frame();
  EXPECT_GT(cam->Yaw(), yaw) << "the slow turn resumes";
}

}  // namespace
}  // namespace game
