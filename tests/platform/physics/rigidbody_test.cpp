/*
 * Steps small scenes and compares the poses and velocities of bodies with values worked out by
 * hand. A typical test builds boxes with the fixture's Box and Body helpers, sets the body up,
 * advances by Steps, Frames or Seconds and then reads the transform and velocity back. Exact
 * comparisons stand where a body must not move, tolerances where stepping or contacts add a small
 * error. Tests that loop over cases destroy their box and run a frame, so the next case starts
 * without it. The last test builds engines of its own instead, to compare two complete runs.
 */
#include <cmath>

#include "physics_fixture.h"

namespace vt::test {
namespace {

// The expected values below work out only with a step of 1/60 s: 120 steps at 4 m/s make 8 m, and
// 60 m/s makes a metre per step.
constexpr float kDt = PhysicsWorld::kFixedStep;

class RigidbodyTest : public PhysicsFixture {};

TEST_F(RigidbodyTest, WorldSetsTheFixedStep) { EXPECT_FLOAT_EQ(engine().time().fixedDeltaTime, kDt); }

// Gravity is off and nothing is within reach, so drag alone changes the velocity. With drag 5 each
// step multiplies it by 1 / (1 + 5/60) = 0.923, which leaves about 0.91 of the 10 m/s after 30
// steps.
TEST_F(RigidbodyTest, DragScalesVelocityByOneOverOnePlusDragTimesStepEachStep) {
  struct Case {
    float drag, angularDrag;
  };
  // Linear and angular drag differ in every pair but the first, so swapping the two would show.
  // Zero drag gives a factor of 1: the speeds must stay at 10 and 2.
  for (Case c : {Case{0, 0}, Case{0.5f, 2}, Case{5, 0.05f}, Case{100, 30}}) {
    SCOPED_TRACE(c.drag);
    auto* go = Box("b", {0, 100, 0}, Vec3(1));
    auto* rb = Body(go, 3);
    rb->setUseGravity(false);
    rb->setDrag(c.drag);
    rb->setAngularDrag(c.angularDrag);
    rb->setVelocity({10, 0, 0});
    rb->setAngularVelocity({0, 2, 0});
    const int n = 30;
    Steps(n);
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / (1 + c.drag * kDt), n), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 2 * std::pow(1 / (1 + c.angularDrag * kDt), n), 1e-3f);
    // The next case puts its box at the same place, so this one has to be gone first.
    GameObject::Destroy(go);
    Frames(1);
  }
}

// Force and Acceleration are spread over the step, Impulse and VelocityChange act at once; Force
// and Impulse are also divided by the mass. For 10 on 2 kg that gives 0.083, 0.167, 5 and 10 m/s.
TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step from a push of 10 on 2 kg
  };
  for (Case c : {Case{ForceMode::Force, 10.f / 2 * kDt}, Case{ForceMode::Acceleration, 10 * kDt},
                 Case{ForceMode::Impulse, 10.f / 2}, Case{ForceMode::VelocityChange, 10}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto* go = Box("b", {0, 100, 0}, Vec3(1));
    auto* rb = Body(go, 2);
    rb->setUseGravity(false);
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    Steps(1);  // a force lasts one step only
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    GameObject::Destroy(go);
    Frames(1);
  }
}

TEST_F(RigidbodyTest, GravityPullsAndUseGravityTurnsItOff) {
  auto* a = Body(Box("a", {0, 100, 0}, Vec3(1)));
  auto* b = Body(Box("b", {5, 100, 0}, Vec3(1)));
  b->setUseGravity(false);
  Seconds(1);
  EXPECT_NEAR(a->velocity().y, -9.81f, 0.05f);
  // Velocity is updated before position, so a stepped fall goes slightly farther than half g t
  // squared; the tolerance of 0.2 covers that.
  EXPECT_NEAR(a->transform().position().y, 100 - 0.5f * 9.81f, 0.2f);
  EXPECT_FLOAT_EQ(b->transform().position().y, 100);
}

TEST_F(RigidbodyTest, ABoxFallsAndRestsOnTheGround) {
  Ground(0);
  auto* rb = Body(Box("b", {0, 5, 0}, Vec3(1)));
  // The box's bottom has 4.5 m to fall, which takes about 0.96 s; the other two seconds let it
  // settle with its centre half its height above the ground.
  Seconds(3);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0, 0.05f);
}

// The falling box has ten times the platform's mass, so a platform that took any part in the
// exchange of momentum would sink. Its top is at 10.5, hence the box's centre comes to rest at 11.
TEST_F(RigidbodyTest, KinematicBodyIsHeldStillAndPushesWhatFallsOnIt) {
  auto* platform = Body(Box("platform", {0, 10, 0}, {4, 1, 4}), 50);
  platform->setIsKinematic(true);
  auto* rb = Body(Box("b", {0, 13, 0}, Vec3(1)), 500);
  Seconds(2);
  EXPECT_FLOAT_EQ(platform->transform().position().y, 10);
  EXPECT_NEAR(rb->transform().position().y, 11, 0.05f);
  // Forces do nothing to it.
  platform->AddForce({0, 1e6f, 0}, ForceMode::Impulse);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(platform->transform().position().y, 10);
}

TEST_F(RigidbodyTest, TurningKinematicOnStopsAFallingBodyDead) {
  auto* rb = Body(Box("b", {0, 50, 0}, Vec3(1)));
  Seconds(1);
  // Guards the rest of the test: without real speed here, stopping the body would prove nothing.
  ASSERT_LT(rb->velocity().y, -5);
  rb->setIsKinematic(true);
  float y = rb->transform().position().y;
  Seconds(1);
  EXPECT_FLOAT_EQ(rb->transform().position().y, y);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  rb->setIsKinematic(false);
  Seconds(0.5f);
  EXPECT_LT(rb->transform().position().y, y - 0.5f);  // falls again from rest
  // This is the check that the old speed was dropped, not stored: had the first second's fall come
  // back, the speed would be near -14.7 instead of -4.9.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.2f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  auto* rb = Body(Box("b", {0, 100, 0}, Vec3(1)));
  rb->setUseGravity(false);
  rb->setVelocity({3, 0, 0});
  Steps(10);
  rb->transform().setPosition({50, 20, 7});
  Steps(1);
  // The step after the teleport starts from the new place, so one step at 3 m/s, 0.05 m, is
  // already added.
  EXPECT_NEAR(rb->transform().position().x, 50 + 3 * kDt, 1e-3f);
  EXPECT_NEAR(rb->transform().position().y, 20, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
  // A parent's move counts too.
  auto* parent = GameObject::Create("parent");
  auto* child = Body(Box("child", {0, 100, 0}, Vec3(1), parent));
  child->setUseGravity(false);
  Steps(1);
  // The child's own local position is unchanged, yet its world height goes from 100 to 60, and the
  // body has to follow the world pose.
  parent->transform().setPosition({0, -40, 0});
  Steps(1);
  EXPECT_NEAR(child->transform().position().y, 60, 1e-3f);
}

TEST_F(RigidbodyTest, MovePositionCarriesAKinematicBodyThatPushesADynamicOne) {
  Ground(0);
  auto* pusher = Body(Box("pusher", {-3, 1, 0}, {1, 2, 4}), 1000);
  pusher->setIsKinematic(true);
  auto* box = Body(Box("box", {0, 0.5f, 0}, Vec3(1)), 10);
  Steps(5);
  for (int i = 0; i < 120; ++i) {
    // Each target builds on the position reached so far, so a step that fell short would leave the
    // final x short of 5 as well.
    pusher->MovePosition(pusher->position() + Vec3(4 * kDt, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, -3 + 8, 1e-3f);
  // The pusher's front face ends at 5.5, so a box still ahead of it has its centre near 6; the
  // bound is looser and only proves that it was carried along.
  EXPECT_GT(box->transform().position().x, 3.5f);
}

TEST_F(RigidbodyTest, SleepingBodyStandsStillUntilWoken) {
  auto* rb = Body(Box("b", {0, 50, 0}, Vec3(1)));
  Steps(1);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Seconds(1);
  // One step from rest gives a speed of g times the step, and that speed then moves the body for
  // the whole step: 9.81 / 3600, about 2.7 mm. It must stay there while asleep.
  EXPECT_FLOAT_EQ(rb->transform().position().y, 50 - 9.81f * kDt * kDt);
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  Seconds(0.5f);
  EXPECT_LT(rb->transform().position().y, 49);
  // Resting bodies fall asleep by themselves; a force wakes them.
  Ground(0);
  auto* rest = Body(Box("rest", {10, 0.5f, 0}, Vec3(1)));
  Seconds(4);
  EXPECT_TRUE(rest->IsSleeping());
  rest->AddForce({0, 100, 0}, ForceMode::Impulse);
  // No step runs in between: the force must wake the body at once.
  EXPECT_FALSE(rest->IsSleeping());
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheBodyAndSetItsCentreOfMass) {
  Ground(0);
  auto* root = GameObject::Create("bus");
  root->transform().setPosition({0, 3, 0});
  Box("low", {0, 3, 0}, {2, 1, 2}, root);
  Box("high", {0, 5, 0}, {2, 1, 2}, root);
  auto* rb = Body(root, 100);
  // The root sits at 3, so the boxes are at local heights 0 and 2 and their mean is 1.
  EXPECT_NEAR(rb->centerOfMass().y, 1, 1e-4f);  // midway between two equal boxes
  Seconds(3);
  // Rests on the lower box: its bottom at 0.
  EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(GameObject::Find("high")->transform().position().y, 2.5f, 0.03f);
  rb->setCenterOfMass({0, -2, 0});
  EXPECT_FLOAT_EQ(rb->centerOfMass().y, -2);
  EXPECT_EQ(PhysicsWorld::Of(engine()).stats().bodies, 1);
  // The one static collider is the ground; the two child boxes count as parts of the body.
  EXPECT_EQ(PhysicsWorld::Of(engine()).stats().staticColliders, 1);
}

TEST_F(RigidbodyTest, DisablingABodyLeavesItsCollidersStatic) {
  auto* go = Box("b", {0, 10, 0}, Vec3(1));
  auto* rb = Body(go);
  Steps(10);
  rb->setEnabled(false);
  float y = go->transform().position().y;
  Steps(10);
  EXPECT_FLOAT_EQ(go->transform().position().y, y);
  EXPECT_EQ(PhysicsWorld::Of(engine()).stats().bodies, 0);
  // Disabling the body takes it out of the simulation but leaves its box in the world, now counted
  // as static.
  EXPECT_EQ(PhysicsWorld::Of(engine()).stats().staticColliders, 1);
  rb->setEnabled(true);
  Steps(10);
  EXPECT_LT(go->transform().position().y, y);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  auto* rb = Body(Box("b", {0, 10, 0}, Vec3(1)));
  // Gravity stays on, so the height shows the frozen axis at work, while x is left free and must
  // still take the push of 1 m/s.
  rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  Seconds(1);
  EXPECT_NEAR(rb->transform().position().y, 10, 1e-4f);
  EXPECT_NEAR(rb->transform().position().x, 1, 0.03f);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-5f);
}

TEST_F(RigidbodyTest, InterpolatedBodyIsDrawnBetweenStepsAndReadAtItsPhysicsPose) {
  auto* rb = Body(Box("b", {0, 100, 0}, Vec3(1)));
  rb->setUseGravity(false);
  rb->setInterpolation(RigidbodyInterpolation::Interpolate);
  rb->setVelocity({60, 0, 0});  // a metre per step
  Steps(3);
  // Half a step of real time: no physics step in this frame.
  struct Probe : Subsystem {
    Transform* t = nullptr;
    float seen = 0;
    void Render() override { seen = t->position().x; }
  };
  // The probe samples the transform during Render, the only moment at which the drawn pose differs
  // from the physics pose.
  auto& probe = engine().AddSubsystem<Probe>();
  probe.t = &rb->transform();
  float physicsX = rb->transform().position().x;
  // The last two steps left the body at physicsX - 1 and physicsX, so halfway between them is
  // physicsX - 0.5.
  engine().Step(kDt * 0.5f);
  EXPECT_NEAR(probe.seen, physicsX - 0.5f, 1e-3f);             // drawn half a step behind
  EXPECT_NEAR(rb->transform().position().x, physicsX, 1e-4f);  // game code sees physics
}

// Tilted boxes dropped close together strike one another, so a small difference in the order of
// contacts would grow into different final poses.
TEST_F(RigidbodyTest, SameInputsGiveTheSameRun) {
  auto run = [] {
    Engine e;
    e.log().SetStderr(false);
    auto* g = GameObject::Create("g");
    g->transform().setPosition({0, -1, 0});
    g->AddComponent<BoxCollider>()->setSize({100, 2, 100});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
      auto* b = GameObject::Create("b");
      b->transform().setPosition({float(i % 3) * 0.7f, 2.f + i * 1.1f, float(i / 3) * 0.3f});
      b->transform().setEulerAngles({float(i * 17), float(i * 31), 0});
      b->AddComponent<BoxCollider>();
      bodies.push_back(b->AddComponent<Rigidbody>());
    }
    e.Advance(4);
    std::vector<float> out;
    for (auto* b : bodies) {
      Vec3 p = b->transform().position();
      Quat q = b->transform().rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  // Vectors of floats compare without tolerance, so one differing position or rotation component
  // fails the test.
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace vt::test
