/*
 * Places plain objects, steps the engine and compares transforms to check a camera that trails a
 * target and a mover that carries an object along points. Transforms are read after Frames or
 * Seconds, since the components do their work during engine steps. The target hook and the chosen
 * view belong to the engine, not to the camera, so the tests change them there and see the camera
 * respond. The fixture supplies the engine and physics world; its road and bus builders are not
 * used here.
 */
#include <cmath>

#include "bus_fixture.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/path_mover.h"

namespace vt::test {
namespace {

class FollowCameraTest : public BusFixture {};

TEST_F(FollowCameraTest, SitsBehindAndAboveItsTargetAndFollowsTheHookFirst) {
  auto* target = GameObject::Create("Bus");
  target->transform().setPosition({10, 0, 0});
  target->transform().setEulerAngles({0, 90, 0});  // facing +x
  auto* cam = GameObject::Create("Camera")->AddComponent<FollowCamera>();
  cam->setTarget(target);
  cam->setDistance(8);
  cam->setHeight(3);
  Frames(1);  // snaps on its first target
  // Facing +x from x = 10, a distance of 8 behind gives x = 2, and the height gives y = 3.
  Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, 2, 1e-3f);
  EXPECT_NEAR(p.y, 3, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  Vec3 look = cam->transform().forward();
  EXPECT_GT(look.x, 0.9f);
  // The target drives on: the camera lags, then catches up.
  target->transform().setPosition({30, 0, 0});
  Frames(1);
  // 22 is the new resting place, 30 - 8. A lag above 5 means that one frame covered less than 15
  // of the 20 units.
  float lag = 22 - cam->transform().position().x;
  EXPECT_GT(lag, 5);
  Seconds(3);
  EXPECT_NEAR(cam->transform().position().x, 22, 0.05f);
  // The race's hook wins over the camera's own target.
  auto* other = GameObject::Create("Player");
  other->transform().setPosition({0, 0, 100});
  VehicleHooks::Of(engine()).cameraTarget = [other] { return other; };
  Frames(1);
  EXPECT_EQ(cam->CurrentTarget(), other);
  // 100 - 8 = 92, reached in a single frame: a change of target snaps, while a moving target is
  // followed with lag.
  EXPECT_NEAR(cam->transform().position().z, 92, 1e-3f);
  // A hook that returns null falls back to the camera's own target. No frame is needed before the
  // check, as CurrentTarget asks the hook when called.
  VehicleHooks::Of(engine()).cameraTarget = [] { return static_cast<GameObject*>(nullptr); };
  EXPECT_EQ(cam->CurrentTarget(), target);
}

TEST_F(FollowCameraTest, TheToggleMovesItBetweenTheChasePlaceAndTheSeatInsideTheBus) {
  auto* bus = GameObject::Create("Bus");
  bus->transform().setPosition({5, 0, 20});
  bus->transform().setEulerAngles({0, -90, 0});  // facing -x
  auto* box = bus->AddComponent<BoxCollider>();
  box->setCenter({0, 1.8f, 0});
  // Half of 11 puts the front and rear faces at z = 5.5 and -5.5, the numbers the checks below
  // use.
  box->setSize({2.5f, 2.8f, 11});
  auto* cam = GameObject::Create("Camera")->AddComponent<FollowCamera>();
  auto* lens = cam->gameObject()->AddComponent<Camera>();
  // Read before the first frame, so the last check can tell that leaving the cab restores it.
  const float near = lens->nearClipPlane();
  cam->setTarget(bus);
  // Where the camera sits in the bus's space, and whether it looks ahead along the bus.
  auto local = [&] { return bus->transform().InverseTransformPoint(cam->transform().position()); };
  auto looksAhead = [&] { return glm::dot(cam->transform().forward(), bus->transform().forward()) > 0.99f; };
  // Takes a point in the bus's space. Each axis must be strictly less than half the size from the
  // centre, so a point on a face counts as outside.
  auto inside = [&](const Vec3& p) {
    Vec3 d = glm::abs(p - box->center()) - box->size() * 0.5f;
    return d.x < 0 && d.y < 0 && d.z < 0;
  };
  Frames(1);
  EXPECT_LT(local().z, -5.5f) << "behind the bus";
  EXPECT_FALSE(inside(local()));

  FollowCamera::ToggleView(engine());
  EXPECT_EQ(VehicleSystem::Of(engine()).followView, FollowView::Cab);
  Frames(1);
  Vec3 seat = local();
  EXPECT_TRUE(inside(seat)) << seat.x << " " << seat.y << " " << seat.z;
  EXPECT_GT(seat.z, 2.5f) << "in the front half";
  EXPECT_NEAR(seat.x, 0, 1e-3f);
  EXPECT_TRUE(looksAhead());
  EXPECT_LT(cam->transform().forward().y, 0) << "a little down";
  // The near plane reaches just past the front, over the windscreen.
  EXPECT_NEAR(lens->nearClipPlane(), 5.5f - seat.z + 0.1f, 1e-3f);
  // Rigid in the seat while the bus drives and turns.
  bus->transform().setPosition({-40, 1, 22});
  bus->transform().setEulerAngles({0, -60, 0});
  // One frame after a jump of some 45 units and a 30 degree turn, any smoothing would leave the
  // camera away from its seat.
  Frames(1);
  EXPECT_NEAR(glm::distance(local(), seat), 0, 1e-3f);
  EXPECT_TRUE(looksAhead());

  // Back to the chase place at once, not a glide out of the cab.
  FollowCamera::ToggleView(engine());
  Frames(1);
  EXPECT_LT(local().z, -5.5f);
  EXPECT_GT(local().y, 2);
  EXPECT_EQ(lens->nearClipPlane(), near);
  // A target without a box collider gets the fixed seat.
  EXPECT_EQ(FollowCamera::CabSeat(*GameObject::Create("Car")), FollowCamera::kCabSeat);
}

class PathMoverTest : public BusFixture {};

TEST_F(PathMoverTest, MovesAlongItsPathAtItsSpeedOnceStarted) {
  auto* path = GameObject::Create("Path");
  // The first leg runs from the car's own position at the origin, so the legs are 10, 20 and 20
  // long.
  for (Vec3 p : {Vec3(0, 0, 10), Vec3(0, 0, 30), Vec3(20, 0, 30)}) {
    auto* pt = GameObject::Create("P", path);
    pt->transform().setPosition(p);
  }
  auto* car = GameObject::Create("Scripted");
  auto* mover = car->AddComponent<PathMover>();
  mover->setPath(path);
  mover->setSpeed(10);
  // A path and a speed alone must not set it off.
  Seconds(1);
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_EQ(car->transform().position(), Vec3(0));
  mover->StartMoving();
  EXPECT_TRUE(mover->IsMoving());
  Seconds(2);
  EXPECT_NEAR(car->transform().position().z, 20, 0.2f);
  EXPECT_NEAR(car->transform().forward().z, 1, 1e-3f);
  // 5.5 s in all at speed 10 would cover 55, so the mover has to stop at the last point without
  // overshooting, still facing along the last leg.
  Seconds(3.5f);  // 50 m in all
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_NEAR(glm::length(car->transform().position() - Vec3(20, 0, 30)), 0, 1e-3f);
  EXPECT_GT(car->transform().forward().x, 0.9f);
}

TEST_F(PathMoverTest, AKinematicBodyOnThePathPushesWhatItMeets) {
  auto* g = GameObject::Create("Ground");
  g->AddComponent<BoxCollider>()->setSize({200, 2, 200});
  g->transform().setPosition({0, -1, 0});
  auto* car = GameObject::Create("Scripted");
  car->transform().setPosition({0, 1, 0});
  car->AddComponent<BoxCollider>()->setSize({2, 2, 4});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->setIsKinematic(true);
  auto* mover = car->AddComponent<PathMover>();
  // The point has the car's own height, which keeps it level, and lies beyond the 24 units driven,
  // so the car is still moving when checked.
  mover->setPoints({{0, 1, 40}});
  mover->setSpeed(8);
  auto* crate = GameObject::Create("Crate");
  crate->transform().setPosition({0, 0.5f, 10});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>()->setMass(20);
  // Lets the crate settle on the ground before the push.
  Seconds(0.5f);
  mover->StartMoving();
  Seconds(3);
  // 3 s at speed 8 is 24, which puts the car's front face at 26; the crate began at 10, so passing
  // 25 takes a push.
  EXPECT_NEAR(car->transform().position().z, 24, 0.3f);
  EXPECT_GT(crate->transform().position().z, 25);
}

TEST_F(PathMoverTest, NoPathLogsAndStaysPut) {
  // Must exist before StartMoving, which logs the message instead of starting.
  LogCapture log;
  auto* mover = GameObject::Create("Scripted")->AddComponent<PathMover>();
  mover->StartMoving();
  EXPECT_FALSE(mover->IsMoving());
  EXPECT_TRUE(log.Contains("has no path"));
}

}  // namespace
}  // namespace vt::test
