// The vehicle tables and templates: what the garage, the race and traffic
// rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/layers.h"
#include "content/racing_line.h"
#include "content/vehicle_models.h"
#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vt::test {
namespace {

using content::BusSpec;

// Child and Ground serve tests that build their own scene: one looks parts up by path, the other
// gives a dropped bus a floor when no level is loaded.
class VehiclesTest : public ContentFixture {
 protected:
  // Takes a path relative to root, such as "Wheel_FL/Mesh", and hands a failed lookup on as null,
  // so that a test can assert on the part before using it.
  static GameObject* Child(GameObject* root, const std::string& path) {
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }
  static GameObject* Ground() {
    auto* g = GameObject::Create("Ground");
    g->AddComponent<BoxCollider>()->setSize({200, 2, 200});
    // The box is 2 m high, so centring it at y = -1 puts its top face at y = 0. Heights in the
    // tests are therefore heights above the ground.
    g->transform().setPosition({0, -1, 0});
    return g;
  }
};

TEST_F(VehiclesTest, ElevenPlayerBusesWithDistinctSpeedsMassesAndLooksBusOneTheSlowest) {
  LogCapture log;
  std::vector<BusSpec> buses = content::LoadPlayerBuses();
  ASSERT_EQ(buses.size(), 11u);
  // The streamed front() runs only when the expectation fails, that is when there is at least one
  // line, so an empty log is never read.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  // Sets drop duplicates, so a set that ends up as large as the table proves that no two buses
  // share the value.
  std::set<float> speeds, masses;
  std::set<std::string> looks;
  for (const auto& b : buses) {
    speeds.insert(b.topSpeed);
    masses.insert(b.mass);
    // The key joins style and body colour, so two buses may share one of them as long as the other
    // differs.
    looks.insert(b.look.style + "/" + std::to_string(b.look.body.r) + std::to_string(b.look.body.g) +
                 std::to_string(b.look.body.b));
    // Bus one is compared with itself too, hence not a strict comparison; together with the
    // distinct speeds checked below it is strictly the slowest.
    EXPECT_GE(b.topSpeed, buses[0].topSpeed) << b.name;
  }
  EXPECT_EQ(speeds.size(), buses.size());
  EXPECT_EQ(masses.size(), buses.size());
  EXPECT_EQ(looks.size(), buses.size());
  EXPECT_GE(content::LoadOpponentBuses().size(), 3u);
  EXPECT_GE(content::LoadTrafficVehicles().size(), 3u);
}

TEST_F(VehiclesTest, BrokenTablesAreLoggedAndLeaveWorkingEntries) {
  LogCapture log;
  EXPECT_TRUE(content::ParseBusTable("{\"buses\": 3", "test").empty());
  EXPECT_TRUE(log.Contains("vehicles test: not a table"));
  // Two fields of the wrong type and one entry that is a bare number: a bad field leaves its entry
  // usable, while the bare number yields no entry, so one bus comes out of two.
  auto buses = content::ParseBusTable(R"({"buses": [{"name": "A", "topSpeed": "fast", "body": "#12"}, 7]})", "test");
  ASSERT_EQ(buses.size(), 1u);
  EXPECT_GT(buses[0].topSpeed, 0);
  EXPECT_TRUE(log.Contains("\"topSpeed\" is not a number"));
  EXPECT_TRUE(log.Contains("\"body\" is not a colour"));
  EXPECT_TRUE(log.Contains("not an object"));
}

TEST_F(VehiclesTest, OutOfRangeValuesAndOverlongTablesAreLoggedAndBounded) {
  LogCapture log;
  auto buses = content::ParseBusTable(
      R"({"buses": [{"name": "X", "topSpeed": 1e30, "mass": -4, "engineTorque": 1e300, "size": [2, 1e9, 10],
                     "wheelRadius": 0, "clearance": 5}]})",
      "b.json");
  ASSERT_EQ(buses.size(), 1u);
  // An entry without fields shows the defaults. A value out of range has to fall back to them, and
  // comparing with this entry keeps the test right when a default changes.
  const BusSpec plain = content::ParseBusTable(R"({"buses": [{}]})", "plain.json")[0];
  EXPECT_EQ(buses[0].topSpeed, plain.topSpeed);
  EXPECT_EQ(buses[0].mass, plain.mass);
  EXPECT_EQ(buses[0].engineTorque, plain.engineTorque);
  // Compares all three dimensions, although the log line expected below names only the height.
  EXPECT_EQ(buses[0].look.size, plain.look.size);
  EXPECT_EQ(buses[0].look.wheelRadius, plain.look.wheelRadius);
  // Counting one line per value catches a repeated warning as well as a lost one. The first text
  // also pins the table's name, the entry's index and the allowed range.
  for (const char* line : {"b.json: buses[0] \"topSpeed\" = 1e+30 is outside 20 to 250", "buses[0] \"mass\" = -4",
                           "buses[0] \"engineTorque\" = 1e+300", "buses[0] \"size[1] (height)\" = 1e+09",
                           "buses[0] \"wheelRadius\" = 0", "buses[0] \"clearance\" = 5"})
    EXPECT_EQ(log.Count(line), 1) << line;

  std::string many = R"({"vehicles": [)";
  // The comma goes before each entry but the first, which keeps the JSON valid, so the table is
  // cut for its length and not for its syntax.
  for (int i = 0; i < 10000; ++i) many += std::string(i ? "," : "") + R"({"mass": 1e40})";
  auto traffic = content::ParseTrafficTable(many + "]}", "t.json");
  EXPECT_EQ(traffic.size(), 32u);
  EXPECT_EQ(log.Count("t.json: 10000 entries, more than 32; the rest are ignored"), 1);
  // 32 warnings and not 10000: entries past the limit are not even examined, so an overlong table
  // cannot flood the log.
  EXPECT_EQ(log.Count("\"mass\" = 1e+40"), 32);
  EXPECT_EQ(traffic[0].mass, content::TrafficSpec{}.mass);
}

TEST_F(VehiclesTest, BusTemplatesHaveTheirPartsAndStandOnTheirWheels) {
  std::vector<BusSpec> buses = content::LoadPlayerBuses();
  // Index 5 is the sixth bus, hence the name. The flag decides who drives: with false no AIDriver
  // is found below, while the opponents' test passes true and finds one.
  GameObject* tmpl = content::MakeBusTemplate(buses[5], false, "Bus_6");
  EXPECT_FALSE(tmpl->activeSelf());
  EXPECT_NE(tmpl->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(tmpl->GetComponent<BoxCollider>(), nullptr);
  ASSERT_NE(tmpl->GetComponent<VehicleController>(), nullptr);
  EXPECT_EQ(tmpl->GetComponent<VehicleController>()->topSpeed(), buses[5].topSpeed);
  EXPECT_EQ(tmpl->GetComponent<AIDriver>(), nullptr);
  EXPECT_NE(Child(tmpl, "Body")->GetComponent<MeshRenderer>(), nullptr);
  for (const char* w : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
    // Asserted, not expected, because the next lines dereference the part.
    ASSERT_NE(Child(tmpl, w), nullptr) << w;
    EXPECT_NE(Child(tmpl, w)->GetComponent<WheelCollider>(), nullptr) << w;
    EXPECT_NE(Child(tmpl, std::string(w) + "/Mesh")->GetComponent<MeshRenderer>(), nullptr) << w;
  }

  // A copy on flat ground settles on its springs, body clear of the ground.
  Ground();
  GameObject* bus = GameObject::Instantiate(*tmpl);
  // The template is inactive, so its copy has to be switched on before physics can move it.
  bus->SetActive(true);
  bus->transform().setPosition({0, 0.2f, 0});
  Seconds(3);
  auto* vc = bus->GetComponent<VehicleController>();
  // Fixes the number of wheels first, so the loop below cannot pass by having nothing to check.
  ASSERT_EQ(vc->wheels().size(), 4u);
  for (auto* w : vc->wheels()) {
    EXPECT_TRUE(w->isGrounded());
    // A resting wheel has to use between 20 and 80 percent of its travel, neither hanging nor
    // bottomed out. With 0.3 m of travel that is 0.06 to 0.24 m.
    EXPECT_GT(w->compression(), 0.2f * w->suspensionDistance());
    EXPECT_LT(w->compression(), 0.8f * w->suspensionDistance());
  }
  // The bus's origin lies at tyre level, so a settled bus stands at about y = 0 after its fall of
  // 0.2 m.
  EXPECT_NEAR(bus->transform().position().y, 0, 0.1f);
  EXPECT_LT(vc->speed(), 0.5f);
}

// Counts the collisions its object hears.
class Collisions : public Component {
 public:
  void OnCollisionEnter(const Collision&) override { ++count; }
  int count = 0;
};

TEST_F(VehiclesTest, ABusLandsOnItsWheelsWithItsBodyClearOfTheGround) {
  // Every contact counts here: the body must not touch the ground at all.
  std::vector<BusSpec> buses = content::LoadPlayerBuses();
  struct Case {
    size_t bus;
    float drop;   // height of the tyres above the ground, m
    float speed;  // forward, m/s
    float pitch;  // nose down, degrees
  } cases[] = {{0, 0.2f, 0, 0},   {0, 3.0f, 20, 0}, {3, 3.0f, 25, 0},
               {10, 3.0f, 30, 0}, {0, 2.0f, 22, 4}, {8, 2.0f, 30, -4}};
  Ground();
  for (const Case& c : cases) {
    SCOPED_TRACE("bus " + std::to_string(c.bus + 1) + " from " + std::to_string(c.drop) + " m");
    GameObject* bus = GameObject::Instantiate(*content::MakeBusTemplate(buses[c.bus], false, "Bus"));
    // Starting at z = -60 leaves room to roll: 30 m/s for 3 s is about 90 m, which ends near z =
    // 30, well within the ground's edge at z = 100.
    bus->transform().setPosition({0, c.drop, -60});
    bus->transform().setRotation(AngleAxis(c.pitch, kRight));
    // Added before the bus is activated, so that not even the first contact is missed.
    auto* heard = bus->AddComponent<Collisions>();
    bus->SetActive(true);
    // The direction comes from the rotation set above, so pitch changes the fall too: at 22 m/s
    // and 4 degrees nose down the bus starts out sinking at about 1.5 m/s.
    bus->GetComponent<Rigidbody>()->setVelocity(bus->transform().forward() * c.speed);
    Seconds(3);
    // Wheels on the ground do not count as collisions, as the next line expects them grounded; a
    // contact of the body would.
    EXPECT_EQ(heard->count, 0);
    for (auto* w : bus->GetComponent<VehicleController>()->wheels()) EXPECT_TRUE(w->isGrounded());
    // The ground is shared by all cases, so each bus is removed, and a frame run, before the next
    // one is made.
    GameObject::Destroy(bus);
    Frames(1);
  }
}

TEST_F(VehiclesTest, OpponentsFindTheRacingLineAndCarryAPositionLabel) {
  // The level comes first, since the start position and the waypoints looked up below are objects
  // in it.
  Level(1);
  GameObject* tmpl = content::MakeBusTemplate(content::LoadOpponentBuses()[0], true, "AIBus_1");
  GameObject* start = GameObject::Find("AI_Posi_1");
  GameObject* ai = GameObject::Instantiate(*tmpl);
  ai->SetActive(true);
  ai->transform().setPosition(start->transform().position());
  auto* driver = ai->GetComponent<AIDriver>();
  ASSERT_NE(driver, nullptr);
  // The test never hands over the waypoints; the driver has to have found the level's own.
  EXPECT_EQ(driver->waypointContainer(), GameObject::Find("Waypoints_TRACK"));
  ASSERT_NE(Child(ai, "MyPosi"), nullptr);
  EXPECT_NE(Child(ai, "MyPosi")->GetComponent<Text>(), nullptr);
  // Held still while the driver is off (the race's countdown), then away.
  driver->setEnabled(false);
  Seconds(3);
  // Taken after the wait, so the distance checked at the end holds only what was driven with the
  // driver on.
  Vec3 before = ai->transform().position();
  EXPECT_LT(glm::length(before - start->transform().position()), 1.f);
  driver->setEnabled(true);
  Seconds(8);
  // 60 m in 8 s from a standstill asks for an average of 7.5 m/s, measured in a straight line
  // between the two positions.
  EXPECT_GT(glm::length(ai->transform().position() - before), 60.f);
}

TEST_F(VehiclesTest, TrafficTemplatesHaveWheelsBodyAndLookAheadRays) {
  std::vector<content::TrafficSpec> list = content::LoadTrafficVehicles();
  ASSERT_GE(list.size(), 3u);
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i].name);
    GameObject* tmpl = content::MakeTrafficTemplate(list[i], "Traffic_" + std::to_string(i + 1));
    EXPECT_FALSE(tmpl->activeSelf());
    ASSERT_GE(tmpl->transform().childCount(), 1);
    // Unlike a bus, the vehicle is the template's first child and not its root, so body, tag and
    // layer are looked up there.
    GameObject* car = tmpl->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(car->CompareTag("AI"));
    EXPECT_EQ(car->layer(), content::kVehicleLayer);
    EXPECT_NE(car->GetComponent<Rigidbody>(), nullptr);
    auto* box = car->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    content::TrafficParts parts = content::FindTrafficParts(*car);
    // Has to hold before the loops below, which dereference the parts without further checks.
    ASSERT_TRUE(parts.complete());
    for (WheelCollider* w : {parts.frontLeft, parts.frontRight, parts.rearLeft, parts.rearRight}) {
      EXPECT_EQ(w->gameObject()->layer(), content::kWheelLayer);
      EXPECT_FLOAT_EQ(w->radius(), 0.75f);
    }
    EXPECT_NE(parts.body->GetComponent<MeshRenderer>(), nullptr);
    // Rays start ahead of the body, at the front centre and corners, looking forward.
    const float nose = box->center().z + box->size().z * 0.5f;
    for (GameObject* r : {parts.ray, parts.rayLeft, parts.rayRight}) {
      EXPECT_GT(r->transform().localPosition().z, nose);
      EXPECT_NEAR(r->transform().forward().z, 1.f, 1e-5f);
    }
    EXPECT_LT(parts.rayLeft->transform().localPosition().x, 0);
    EXPECT_GT(parts.rayRight->transform().localPosition().x, 0);
  }
}

TEST_F(VehiclesTest, EveryTemplateOfTheGameIsMade) {
  content::VehicleTemplates t = content::MakeVehicleTemplates();
  EXPECT_EQ(t.buses.size(), 11u);
  EXPECT_EQ(t.buses[0]->name(), "Bus_1");
  EXPECT_GE(t.opponents.size(), 3u);
  EXPECT_GE(t.traffic.size(), 3u);
  // Asks for the state in the hierarchy, so a template also passes when it is an inactive parent
  // that keeps it out of play.
  for (auto* list : {&t.buses, &t.opponents, &t.traffic})
    for (auto* g : *list) EXPECT_FALSE(g->activeInHierarchy()) << g->name();
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Every vehicle's look stays low-poly and fits its collider: the body within
// the box (a little over for bumpers, lights and the buses' mirrors), and a
// bus's wheel arches where its wheels are.
TEST_F(VehiclesTest, BodiesAreLowPolyAndFitTheirColliders) {
  struct Entry {
    std::string name;
    content::VehicleLook look;
    std::shared_ptr<const Mesh> mesh;
    // Also tells the kinds apart further down: 1500 marks a bus, 800 a traffic vehicle.
    int budget;
    float sideRoom;  // how far past the box's sides the mesh may reach
  };
  std::vector<Entry> entries;
  for (const BusSpec& b : content::LoadPlayerBuses())
    entries.push_back({b.name, b.look, content::BusBodyMesh(b.look), 1500, 0.7f});
  for (const BusSpec& b : content::LoadOpponentBuses())
    entries.push_back({b.name, b.look, content::BusBodyMesh(b.look), 1500, 0.7f});
  for (const content::TrafficSpec& t : content::LoadTrafficVehicles())
    entries.push_back({t.name, t.look, content::CarBodyMesh(t.look), 800, 0.3f});
  int busTriangles = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(e.mesh->IsValid());
    EXPECT_LE(e.mesh->triangleCount(), e.budget);
    const Vec3 half = e.look.size * 0.5f;
    const Bounds& b = e.mesh->bounds;
    EXPECT_GE(b.min.x, -half.x - e.sideRoom);
    EXPECT_LE(b.max.x, half.x + e.sideRoom);
    // Heights are measured up from the ground, not from the middle, so y is held against clearance
    // and full height while x and z use half the size. A clearance of 0.4 m allows a lowest point
    // of 0.2 m.
    EXPECT_GE(b.min.y, e.look.clearance - 0.2f);
    EXPECT_LE(b.max.y, e.look.size.y + 0.45f);
    EXPECT_GE(b.min.z, -half.z - 0.3f);
    // The front gets more room than the back because the buses' mirrors stand ahead of it.
    EXPECT_LE(b.max.z, half.z + 0.7f);
    if (e.budget == 1500) busTriangles = std::max(busTriangles, e.mesh->triangleCount());
  }
  EXPECT_GT(busTriangles, 300);  // more than the boxes they were
  EXPECT_LE(content::WheelMesh(0.55f, 0.4f)->triangleCount(), 200);
}

// The side mirrors' glass looks back, outside the body, ahead of the front.
TEST_F(VehiclesTest, BusesCarrySideMirrorsThatLookBack) {
  const BusSpec bus = content::LoadPlayerBuses()[0];
  GameObject* tmpl = content::MakeBusTemplate(bus, false, "Bus_1");
  GameObject* model = content::MakeBusModel(bus, "Model");
  // The template and the bare model come from different functions, and both have to carry the same
  // mirrors.
  for (GameObject* root : {tmpl, model})
    for (const char* name : {"SideMirror_L", "SideMirror_R"}) {
      SCOPED_TRACE(name);
      GameObject* glass = Child(root, name);
      ASSERT_NE(glass, nullptr);
      ASSERT_NE(glass->GetComponent<MeshRenderer>(), nullptr);
      const Transform& t = glass->transform();
      // A dot product below -0.95 means the glass faces within about 18 degrees of straight back.
      EXPECT_LT(glm::dot(t.localRotation() * kForward, kForward), -0.95f);
      EXPECT_GT(std::abs(t.localPosition().x), bus.look.size.x * 0.5f);
      EXPECT_GT(t.localPosition().z, bus.look.size.z * 0.5f);
      // The left one on the left.
      EXPECT_EQ(t.localPosition().x < 0, std::string(name) == "SideMirror_L");
    }
}

}  // namespace
}  // namespace vt::test
