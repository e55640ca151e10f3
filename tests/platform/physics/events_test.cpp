#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/mesh_collider.h"

namespace vt::test {
namespace {

class EventsTest : public PhysicsFixture {};

TEST_F(EventsTest, TriggerEnterFiresOncePerEntryOnBothSidesAndExitOnLeaving) {
  auto* zone = Box("Finish", {0, 0, 10}, {6, 4, 2});
  zone->setTag("Finish");
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* zoneLog = zone->AddComponent<EventLog>();
  auto* bus = Box("Bus", {0, 0, 0}, {2, 2, 4});
  auto* rb = Body(bus, 1000);
  rb->setUseGravity(false);
  auto* busLog = bus->AddComponent<EventLog>();

  rb->setVelocity({0, 0, 5});
  Seconds(2.5f);  // nose at 12: inside
  EXPECT_EQ(zoneLog->enters, std::vector<std::string>{"Bus"});
  EXPECT_EQ(busLog->enters, std::vector<std::string>{"Finish"});
  EXPECT_TRUE(zoneLog->exits.empty());
  EXPECT_TRUE(busLog->collisions.empty());  // a trigger does not push
  EXPECT_NEAR(rb->velocity().z, 5, 1e-4f);
  Seconds(1.5f);  // tail past 11: out
  EXPECT_EQ(zoneLog->exits, std::vector<std::string>{"Bus"});
  rb->setVelocity({0, 0, -5});
  Seconds(1.5f);
  EXPECT_EQ(zoneLog->enters.size(), 2u);
  EXPECT_EQ(busLog->enters.size(), 2u);
}

TEST_F(EventsTest, StaticTriggerIgnoresStaticCollidersAndDisabledTriggerStopsFiring) {
  auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* log = zone->AddComponent<EventLog>();
  Box("Wall", {0, 0, 0}, Vec3(1));  // static, inside the zone
  Steps(5);
  EXPECT_TRUE(log->enters.empty());
  zone->GetComponent<BoxCollider>()->setEnabled(false);
  auto* rb = Body(Box("Ball", {0, 0, 0}, Vec3(1)));
  rb->setUseGravity(false);
  Steps(5);
  EXPECT_TRUE(log->enters.empty());
  zone->GetComponent<BoxCollider>()->setEnabled(true);
  Steps(2);
  EXPECT_EQ(log->enters, std::vector<std::string>{"Ball"});
}

TEST_F(EventsTest, TriggerRidingOnABodyReportsTheColliderItMeets) {
  // A vehicle with a trigger child meets a waypoint trigger: trigger against trigger counts when one has a body.
  auto* car = Box("Car", {0, 0, 0}, {2, 1, 4});
  auto* rb = Body(car, 800);
  rb->setUseGravity(false);
  auto* sensor = Box("Sensor", {0, 0, 3}, {1, 1, 1}, car);
  sensor->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto* carLog = car->AddComponent<EventLog>();
  auto* sensorLog = sensor->AddComponent<EventLog>();
  auto* wp = Box("WP_7", {0, 0, 8}, {3, 3, 0.5f});
  wp->setTag("Waypoint");
  wp->GetComponent<BoxCollider>()->setIsTrigger(true);
  rb->setVelocity({0, 0, 4});
  Seconds(1.2f);
  EXPECT_EQ(sensorLog->enters, std::vector<std::string>{"WP_7"});
  EXPECT_EQ(carLog->enters, std::vector<std::string>{"WP_7"});  // the body's object hears it too
}

TEST_F(EventsTest, CollisionEnterOncePerContactWithTheOtherSidesObject) {
  auto* ground = Ground(0);
  auto* groundLog = ground->AddComponent<EventLog>();
  auto* root = GameObject::Create("Bus");
  root->transform().setPosition({0, 3, 0});
  Box("Body", {0, 3, 0}, {2, 1, 2}, root);
  Body(root, 100);
  auto* busLog = root->AddComponent<EventLog>();
  Seconds(3);
  EXPECT_EQ(busLog->collisions, std::vector<std::string>{"Ground"});
  EXPECT_EQ(groundLog->collisions, std::vector<std::string>{"Bus"});  // the body's object, not its child
  EXPECT_GT(busLog->last.normal.y, 0.9f);                             // pushes the bus up
  EXPECT_GT(busLog->last.impulse, 0);
  // Lifted off and dropped again: a new contact.
  root->transform().setPosition({0, 2, 0});
  Seconds(2);
  EXPECT_EQ(busLog->collisions.size(), 2u);
}

TEST_F(EventsTest, KinematicBodiesRaiseNoCollisionsWithStatics) {
  Ground(0);
  auto* rb = Body(Box("K", {0, 0.4f, 0}, Vec3(1)));
  rb->setIsKinematic(true);
  auto* log = rb->gameObject()->AddComponent<EventLog>();
  Steps(10);
  EXPECT_TRUE(log->collisions.empty());
}

TEST_F(EventsTest, IgnoredLayerPairPassesThroughAndCanBeAllowedAgain) {
  auto* ground = Ground(0);
  ground->setLayer(13);
  auto* go = Box("Car", {0, 3, 0}, Vec3(1));
  go->setLayer(8);
  auto* rb = Body(go);
  auto* log = go->AddComponent<EventLog>();
  Physics::IgnoreLayerCollision(8, 13);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 8));
  Seconds(1.5f);
  EXPECT_LT(go->transform().position().y, -3);  // fell through
  EXPECT_TRUE(log->collisions.empty());
  Physics::IgnoreLayerCollision(8, 13, false);
  rb->transform().setPosition({0, 3, 0});
  rb->setVelocity(Vec3(0));
  Seconds(2);
  EXPECT_NEAR(go->transform().position().y, 0.5f, 0.05f);
  // Moving the object to an ignored layer at run time lets it through again.
  Physics::IgnoreLayerCollision(14, 13);
  go->setLayer(14);
  Seconds(1.5f);
  EXPECT_LT(go->transform().position().y, -3);
}

TEST_F(EventsTest, RaycastFindsTheNearestObjectWithItsTagAndTransform) {
  auto* a = Box("Truck", {0, 0, 10}, {2, 2, 2});
  a->setTag("AI");
  Box("Wall", {0, 0, 20}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.gameObject()->tag(), "AI");
  EXPECT_EQ(hit.transform, &a->transform());
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  EXPECT_EQ(hit.collider, a->GetComponent<BoxCollider>());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 8.9f));  // too short
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, 50));   // wrong way
  // The layer mask skips the truck; the wall behind is found.
  a->setLayer(8);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, ~(1u << 8)));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name(), "Truck");
  EXPECT_EQ(all[1].gameObject()->name(), "Wall");
}

// Two static objects hit at exactly the same distance: the one a walk of the
// level's cells (strip by strip, lowest first) meets first wins, whatever
// the order they were made in; met in the same cell, the first made wins.
// One destroyed is no longer met.
TEST_F(EventsTest, RaycastTiesGoToTheObjectTheWalkMeetsFirst) {
  // Both front faces at x = 0; the long box reaches the lower strips.
  Box("Short", {-1, 1, 0}, {2, 2, 2});
  auto* longer = Box("Long", {-15, 1, 0}, {30, 2, 2});
  // Both top faces at y = 2, under the same point.
  Box("First", {40, 1, 20}, {2, 2, 2});
  Box("Second", {40, 1, 20}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({50, 1, 0}, {-1, 0, 0}, hit, 100));
  EXPECT_FLOAT_EQ(hit.distance, 50);
  EXPECT_EQ(hit.gameObject()->name(), "Long");
  ASSERT_TRUE(Physics::Raycast({40, 5, 20}, {0, -1, 0}, hit, 10));
  EXPECT_FLOAT_EQ(hit.distance, 3);
  EXPECT_EQ(hit.gameObject()->name(), "First");
  // Gone, the long box leaves the tie to the short one.
  GameObject::Destroy(longer);
  Frames(1);
  ASSERT_TRUE(Physics::Raycast({50, 1, 0}, {-1, 0, 0}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name(), "Short");
}

TEST_F(EventsTest, RaycastOnABodyNamesTheBodyAndTheChildCollider) {
  auto* car = GameObject::Create("Car");
  car->setTag("AI");
  car->transform().setPosition({0, 0, 10});
  auto* shell = Box("Shell", {0, 0, 10}, {2, 2, 4}, car);
  Body(car)->setUseGravity(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_EQ(hit.collider, shell->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, car->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST_F(EventsTest, RaycastTriggersStartingInsideAndNewColliders) {
  auto* zone = Box("Zone", {0, 0, 10}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  Physics::SetQueriesHitTriggers(true);
  // From inside a collider, that collider is not hit; the one beyond is.
  Box("Far", {0, 0, 30}, Vec3(2));
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.gameObject()->name(), "Far");
  // Layer "Ignore Raycast" is skipped by default.
  GameObject::Find("Far")->setLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit, 50));
  EXPECT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit, 50, kAllLayers));
}

// A query that skips triggers finds the solids behind them: static boxes and
// meshes (where they were moved to, gone once disabled), bodies, layer masks.
TEST_F(EventsTest, RaycastIgnoringTriggersSeesTheSolidsBehindThem) {
  auto* zone = Box("Zone", {0, 0, 5}, {4, 4, 2});
  zone->GetComponent<BoxCollider>()->setIsTrigger(true);
  auto mesh = std::make_shared<PhysicsMesh>();
  mesh->vertices = {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0}};
  mesh->indices = {0, 1, 2, 2, 1, 3};
  auto* panel = GameObject::Create("Panel");
  panel->transform().setPosition({100, 0, 40});  // off the ray for now
  panel->AddComponent<MeshCollider>()->setSharedMesh(mesh);
  auto* wall = Box("Wall", {0, 0, 20}, Vec3(2));
  auto* car = Box("Car", {0, 0, 12}, Vec3(2));
  Body(car)->setIsKinematic(true);
  Steps(1);
  auto first = [](unsigned mask = kDefaultRaycastLayers) {
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 500, mask, QueryTriggerInteraction::Ignore);
    return any ? hit.gameObject()->name() + " " + std::to_string(static_cast<int>(std::lround(hit.distance))) : "";
  };
  EXPECT_EQ(first(), "Car 11");
  car->setLayer(8);
  EXPECT_EQ(first(kDefaultRaycastLayers & ~(1u << 8)), "Wall 19");
  wall->GetComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(first(kDefaultRaycastLayers & ~(1u << 8)), "");
  panel->transform().setPosition({0, 0, 40});
  Steps(1);
  EXPECT_EQ(first(kDefaultRaycastLayers & ~(1u << 8)), "Panel 40");
}

// Rays see bodies, and the triggers riding on them, where the world last put
// them: after a step, after a move by hand and a sync, never once removed.
TEST_F(EventsTest, RaycastFollowsBodiesAndTheTriggersTheyCarry) {
  auto* car = GameObject::Create("Car");
  car->transform().setPosition({0, 0, 10});
  Box("Shell", {0, 0, 10}, Vec3(2), car);
  auto* sensor = Box("Sensor", {0, 0, 10}, {1, 1, 6}, car);  // pokes out 2 m in front
  sensor->GetComponent<BoxCollider>()->setIsTrigger(true);
  Body(car)->setIsKinematic(true);
  Steps(1);
  auto first = [](QueryTriggerInteraction q) {
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 500, kDefaultRaycastLayers, q);
    return any ? hit.collider->gameObject()->name() + " " + std::to_string(std::lround(hit.distance)) : "";
  };
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Sensor 7");
  EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Shell 9");
  car->transform().setPosition({0, 0, 30});
  Physics::SyncTransforms();
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Sensor 27");
  EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Shell 29");
  car->GetComponent<Rigidbody>()->MovePosition({0, 0, 20});
  Steps(1);
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Sensor 17");
  GameObject::Destroy(car);
  Steps(1);
  EXPECT_EQ(first(QueryTriggerInteraction::Collide), "");
}

TEST_F(EventsTest, StaticColliderFollowsItsTransformAndGetColliderFindsIt) {
  auto* wall = Box("Wall", {0, 0, 10}, Vec3(2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  wall->transform().setPosition({0, 0, 20});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_NEAR(hit.distance, 19, 1e-3f);
  wall->transform().setLocalScale({1, 1, 4});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_NEAR(hit.distance, 16, 1e-3f);
  EXPECT_EQ(Physics::GetCollider(*wall), wall->GetComponent<BoxCollider>());
  Physics::GetCollider(*wall)->setEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(Physics::GetCollider(*GameObject::Create("empty")), nullptr);
}

// Static colliders are checked only when a transform at or above one of them
// changed: every such change must still reach physics.
TEST_F(EventsTest, StaticColliderFollowsEveryMoveAboveItUntilItIsGone) {
  auto* holder = GameObject::Create("Holder");
  auto* wall = Box("Wall", {0, 0, 10}, Vec3(2), holder);
  auto distance = [] {
    RaycastHit hit;
    return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100) ? hit.distance : -1.f;
  };
  Steps(1);
  EXPECT_NEAR(distance(), 9, 1e-3f);
  holder->transform().setPosition({0, 0, 10});
  Steps(1);
  EXPECT_NEAR(distance(), 19, 1e-3f);
  auto* carrier = GameObject::Create("Carrier");
  carrier->transform().setPosition({0, 0, -5});
  wall->transform().SetParent(&carrier->transform(), false);
  Steps(1);
  EXPECT_NEAR(distance(), 4, 1e-3f);
  carrier->transform().setPosition({0, 0, 30});
  Steps(3);
  EXPECT_NEAR(distance(), 39, 1e-3f);
  holder->transform().setPosition({0, 0, 0});
  Steps(1);
  EXPECT_NEAR(distance(), 39, 1e-3f);
  GameObject::Destroy(carrier);
  Steps(1);
  EXPECT_EQ(distance(), -1.f);
  holder->transform().setPosition({0, 0, 1});
  Steps(1);
  EXPECT_EQ(distance(), -1.f);
}

TEST_F(EventsTest, CopiesOfATemplateCollideOnTheirOwn) {
  auto* tmpl = Box("Crate", {0, 5, 0}, Vec3(1));
  Body(tmpl, 5);
  tmpl->SetActive(false);
  Ground(0);
  auto* a = GameObject::Instantiate(*tmpl, {0, 3, 0}, Quat(1, 0, 0, 0));
  auto* b = GameObject::Instantiate(*tmpl, {0, 6, 0}, Quat(1, 0, 0, 0));
  a->SetActive(true);
  b->SetActive(true);
  Seconds(3);
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(b->transform().position().y, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(tmpl->transform().position().y, 5);
  GameObject::Destroy(a);
  Seconds(1.5f);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(EventsTest, UnderACollisionRuleOnlyContactsThatChangeASpeedEnoughCount) {
  // A contact counts when its impulse changes the lighter moving body's speed
  // by 1.5 m/s or more; a kinematic or static side does not move.
  Physics::SetCollisionRule({1.5f, 0});
  struct Case {
    const char* what;
    float moverMass, targetMass;  // target 0: a static wall, < 0: kinematic
    float speed;
    int events;
  } cases[] = {
      {"a touch of a wall", 1000, 0, 0.6f, 0},
      {"a hit on a wall", 1000, 0, 5, 1},
      {"a touch of a kinematic car", 1000, -1, 0.6f, 0},
      {"a heavy body nudging a light one", 1000, 10, 1.0f, 0},
      {"a heavy body striking a light one", 1000, 10, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* target = Box("Target", {0, 0, 3}, {4, 2, 1});
    if (c.targetMass != 0) {
      Rigidbody* rb = Body(target, std::max(c.targetMass, 1.f));
      rb->setUseGravity(false);
      rb->setIsKinematic(c.targetMass < 0);
    }
    auto* mover = Box("Mover", {0, 0, 0}, {2, 1, 2});
    auto* rb = Body(mover, c.moverMass);
    rb->setUseGravity(false);
    auto* log = mover->AddComponent<EventLog>();
    auto* targetLog = target->AddComponent<EventLog>();
    rb->setVelocity({0, 0, c.speed});
    Seconds(2);
    EXPECT_EQ(log->collisions.size(), static_cast<size_t>(c.events));
    EXPECT_EQ(targetLog->collisions.size(), static_cast<size_t>(c.events));
    if (c.events) {
      EXPECT_GE(log->last.impulse, 1.5f * std::min(c.moverMass, c.targetMass > 0 ? c.targetMass : 1e9f));
    }
    GameObject::Destroy(mover);
    GameObject::Destroy(target);
    Frames(1);
  }
  // Landing: dropped 2 m it counts once, however long it then rests; set down 1 cm it never does.
  Ground(0);
  for (float drop : {2.f, 0.01f}) {
    auto* box = Box("Crate", {0, 0.5f + drop, 20}, Vec3(1));
    Body(box, 500);
    auto* log = box->AddComponent<EventLog>();
    Seconds(3);
    EXPECT_EQ(log->collisions.size(), drop > 1 ? 1u : 0u) << drop;
  }
}

TEST_F(EventsTest, APairTouchingAgainWithinTheRepeatWindowIsTheSameCollision) {
  Physics::SetCollisionRule({1.0f, 1.0f});
  Box("Wall", {0, 0, 3}, {4, 2, 1});
  auto* mover = Box("Mover", {0, 0, 0}, {2, 1, 2});
  auto* rb = Body(mover, 1000);
  rb->setUseGravity(false);
  auto* log = mover->AddComponent<EventLog>();
  // Backs off for `away` seconds, then drives into the wall again (apart 1.5 times `away`).
  auto hit = [&](float away) {
    rb->setVelocity({0, 0, -2});
    Seconds(away);
    rb->setVelocity({0, 0, 4});
    Seconds(away / 2 + 0.5f);
  };
  hit(0.1f);
  EXPECT_EQ(log->collisions.size(), 1u);
  // Pressed against the wall: still the one collision.
  for (int i = 0; i < 60; ++i) {
    rb->AddForce({0, 0, 8000});
    Frames(1);
  }
  // Bounced off and back within the window: the same one; after a longer pause: a new one.
  hit(0.3f);
  EXPECT_EQ(log->collisions.size(), 1u);
  hit(1.5f);
  EXPECT_EQ(log->collisions.size(), 2u);
  // Without a window, every return is a collision of its own.
  Physics::SetCollisionRule({1.0f, 0});
  hit(0.3f);
  EXPECT_EQ(log->collisions.size(), 3u);
}

}  // namespace
}  // namespace vt::test
