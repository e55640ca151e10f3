// The touch camera rig: its touch area, the pitch and zoom limits, the
// glide after a lift, the static mode, and the mouse, wheel and keys going
// through the same rules.
#include "race/camera_movement_handler.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

class CameraRigTest : public EngineFixture {
 protected:
  void SetUp() override {
    UISystem::Install(engine());  // a 1280x720 window
    in = &InputSystem::Install(engine());
    GameObject* rigObj = GameObject::Create("Rig");
    GameObject* camObj = GameObject::Create("Main Camera", rigObj);
    camObj->setTag("MainCamera");
    cam = camObj->AddComponent<Camera>();
    cam->setFieldOfView(50);
    camObj->transform().setLocalPosition({0, 0, -20});
    rigObj->transform().setEulerAngles({30, 0, 0});
    rig = rigObj->AddComponent<CameraMovementHandler>();
    Frames(1);
  }
  float Pitch() const { return rig->transform().eulerAngles().x; }
  float Yaw() const {
    float y = rig->transform().eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  // One finger down at `from` (screen pixels, origin bottom-left), then moved by `step` each frame.
  void Drag(Vec2 from, Vec2 step, int frames) {
    in->TouchBegin(1, from);
    Frames(1);
    Vec2 at = from;
    for (int i = 0; i < frames; ++i) {
      at += step;
      in->TouchMove(1, at);
      Frames(1);
    }
    last = at;
  }
  void Lift() {
    in->TouchEnd(1, last);
    Frames(1);
  }

  InputSystem* in = nullptr;
  Camera* cam = nullptr;
  CameraMovementHandler* rig = nullptr;
  Vec2 last{0};
};

TEST_F(CameraRigTest, TakesTheCameraTheFieldOfViewAndTheMiddleTwoThirdsBeforeTheFirstFrame) {
  EXPECT_EQ(rig->_cameraObj.get(), cam->gameObject());
  EXPECT_FLOAT_EQ(rig->fieldOfView, 50);
  EXPECT_FLOAT_EQ(rig->TouchLimit.x, 0);
  EXPECT_FLOAT_EQ(rig->TouchLimit.y, 120);
  EXPECT_FLOAT_EQ(rig->TouchLimit.width, 1280);
  EXPECT_FLOAT_EQ(rig->TouchLimit.height, 480);
  EXPECT_FLOAT_EQ(rig->RightLimit, 1280);
  EXPECT_FLOAT_EQ(rig->UpLimit, 600);
  EXPECT_EQ(CameraMovementHandler::Instance(), rig);
}

// Only a drag that starts strictly inside the area turns the rig.
TEST_F(CameraRigTest, ADragTurnsOnlyWhenItStartsInTheTouchArea) {
  struct Case {
    const char* where;
    Vec2 start;
    bool turns;
  } cases[] = {
      {"the middle", {640, 360}, true},       {"the top sixth", {640, 650}, false},
      {"the bottom sixth", {640, 60}, false}, {"just inside the top edge", {640, 599}, true},
      {"on the left edge", {0, 360}, false},
  };
  for (const Case& c : cases) {
    const float before = Yaw();
    Drag(c.start, {20, 0}, 3);
    EXPECT_EQ(std::abs(Yaw() - before) > 1, c.turns) << c.where;
    Lift();
    rig->xOffset = rig->yOffset = 0;
  }
}

TEST_F(CameraRigTest, DraggingUpLowersThePitchWhichStaysBetweenItsLimits) {
  // 10 px a frame upwards at 0.1 degrees a pixel: 1 degree a frame.
  Drag({640, 300}, {0, 10}, 5);
  EXPECT_NEAR(Pitch(), 25, 0.05f);
  EXPECT_NEAR(Yaw(), 0, 0.01f);
  Lift();
  Drag({640, 150}, {0, 20}, 20);
  EXPECT_NEAR(Pitch(), 10, 0.01f) << "the lower limit";
  Lift();
  // Downwards, in strokes that stay in the area (a finger that leaves it stops the turn).
  for (int k = 0; k < 4; ++k) {
    Drag({640, 590}, {0, -20}, 20);
    Lift();
  }
  EXPECT_NEAR(Pitch(), 80, 0.01f) << "the upper limit";
  Frames(100);
  // A finger that stops keeps the last step: the rig turns on.
  Drag({640, 300}, {15, 0}, 2);
  const float yaw = Yaw();
  in->TouchMove(1, last);
  Frames(3);
  EXPECT_NEAR(Yaw() - yaw, 3 * 1.5f, 0.05f);
}

TEST_F(CameraRigTest, AfterALiftTheYawStepShrinksTo95AndThePitchStepTo90PercentAFrame) {
  Drag({640, 300}, {30, 10}, 4);
  EXPECT_FLOAT_EQ(rig->xOffset, 3);
  EXPECT_FLOAT_EQ(rig->yOffset, 1);
  Lift();
  // The lift's frame is the first of the glide.
  EXPECT_NEAR(rig->xOffset, 3 * 0.95f, 1e-5f);
  EXPECT_NEAR(rig->yOffset, 1 * 0.9f, 1e-5f);
  float yaw = Yaw();
  Frames(1);
  EXPECT_NEAR(rig->xOffset, 3 * 0.95f * 0.95f, 1e-5f);
  EXPECT_NEAR(rig->yOffset, 0.9f * 0.9f, 1e-5f);
  EXPECT_NEAR(Yaw() - yaw, 3 * 0.95f * 0.95f, 1e-3f);
  Frames(200);
  EXPECT_LT(std::abs(rig->xOffset), 1e-3f);
}

TEST_F(CameraRigTest, PinchingZoomsBetweenTheLimitsAndGlidesToRestWhenAFingerLifts) {
  // Spreading 20 px a frame: the field of view drops 2 degrees a frame.
  in->TouchBegin(1, {600, 300});
  in->TouchBegin(2, {680, 300});
  Frames(1);
  in->TouchMove(1, {590, 300});
  in->TouchMove(2, {690, 300});
  Frames(1);
  EXPECT_TRUE(rig->isMultiTouchEnabled);
  EXPECT_FALSE(rig->isSingleTouchEnabled);
  EXPECT_NEAR(rig->diffInMag, -2, 1e-4f);
  EXPECT_NEAR(cam->fieldOfView(), 48, 1e-4f);
  for (int k = 1; k <= 20; ++k) {
    in->TouchMove(1, {590.f - 10 * k, 300});
    in->TouchMove(2, {690.f + 10 * k, 300});
    Frames(1);
  }
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 25) << "zoomed in to the limit";
  for (int k = 1; k <= 20; ++k) {
    in->TouchMove(1, {390.f + 10 * k, 300});
    in->TouchMove(2, {890.f - 10 * k, 300});
    Frames(1);
  }
  EXPECT_NEAR(rig->diffInMag, 2, 1e-4f);
  EXPECT_NEAR(cam->fieldOfView(), 65, 1e-3f);
  // One finger lifts, still moving in by 10 px: its last step, then the glide;
  // the other finger does not turn the rig.
  in->TouchEnd(2, {680, 300});
  Frames(1);
  EXPECT_NEAR(rig->diffInMag, 1, 1e-4f);
  Frames(1);
  EXPECT_FALSE(rig->isMultiTouchEnabled);
  EXPECT_FALSE(rig->isSingleTouchEnabled);
  EXPECT_NEAR(rig->diffInMag, 0.9f, 1e-4f);
  EXPECT_NEAR(cam->fieldOfView(), 65 + 1 + 0.9f, 1e-3f);
  for (int k = 0; k < 40; ++k) {
    in->TouchMove(1, {390.f - 10 * k, 300});
    Frames(1);
  }
  EXPECT_NEAR(Yaw(), 0, 1e-3f);

  // Pinching inwards for long enough stops at the upper limit.
  in->TouchEnd(1, {0, 300});
  Frames(1);
  in->TouchBegin(1, {100, 300});
  in->TouchBegin(2, {1100, 300});
  Frames(1);
  for (int k = 1; k <= 30; ++k) {
    in->TouchMove(1, {100.f + 15 * k, 300});
    in->TouchMove(2, {1100.f - 15 * k, 300});
    Frames(1);
  }
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 75);
}

TEST_F(CameraRigTest, InStaticModeTouchesChangeNothing) {
  rig->CameraMode = CAMERA_MODE::Static;
  const Quat before = rig->transform().rotation();
  Drag({640, 300}, {30, 30}, 5);
  Lift();
  in->TouchBegin(1, {600, 300});
  in->TouchBegin(2, {680, 300});
  Frames(1);
  in->TouchMove(1, {500, 300});
  in->TouchMove(2, {780, 300});
  Frames(1);
  EXPECT_EQ(rig->transform().rotation(), before);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 50);
  EXPECT_FALSE(rig->isSingleTouchEnabled);
  EXPECT_FALSE(rig->isMultiTouchEnabled);
}

// The mouse is one finger and a wheel notch a pinch; held keys drag and pinch while the view has the focus.
TEST_F(CameraRigTest, TheMouseTheWheelAndTheKeysGoThroughTheSameRules) {
  in->simulateMouseWithTouches = false;
  in->PointerMove({640, 300});
  Frames(1);
  in->PointerDown(kMouseLeft);
  Frames(1);
  in->PointerMove({670, 300});
  Frames(1);
  EXPECT_FLOAT_EQ(rig->xOffset, 3);
  in->PointerUp(kMouseLeft);
  Frames(1);
  EXPECT_FALSE(rig->isSingleTouchEnabled);
  EXPECT_NEAR(rig->xOffset, 3 * 0.95f, 1e-5f);

  in->PointerWheel({0, 1});
  Frames(1);
  EXPECT_NEAR(rig->diffInMag, -4, 1e-4f) << "a notch up zooms in";
  EXPECT_NEAR(cam->fieldOfView(), 46, 1e-4f);
  Frames(1);
  EXPECT_NEAR(rig->diffInMag, -3.6f, 1e-4f);

  // Keys count only while the view has the focus: without it the step only glides.
  const float step = rig->xOffset;
  in->KeyDown(KeyCode::RightArrow);
  Frames(2);
  EXPECT_NEAR(rig->xOffset, step * 0.95f * 0.95f, 1e-5f);
  const float withoutFocus = Yaw();
  rig->keysEnabled = true;
  Frames(1);
  EXPECT_NEAR(rig->xOffset, 600.f / 60 * 0.1f, 1e-4f);
  EXPECT_GT(Yaw(), withoutFocus);
  in->KeyUp(KeyCode::RightArrow);
  in->KeyDown(KeyCode::Minus);
  Frames(1);
  EXPECT_NEAR(rig->diffInMag, 300.f / 60 * 0.1f, 1e-4f) << "minus zooms out";
}

}  // namespace
}  // namespace vt::test
