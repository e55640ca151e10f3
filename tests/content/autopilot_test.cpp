// The autopilot drives the slowest player bus (bus 1, the one equipped at
// first start) from "Player_posi" into the finish trigger of every level,
// well inside the level's clock: every level is winnable with a margin.
#include "content/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "content/layers.h"
#include "content/level_catalog.h"
#include "content/vehicle_tables.h"
#include "content/vehicle_templates.h"
#include "content_fixture.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vt::test {
namespace {

// Notes when the bus enters the finish or a fail zone, as the race's track
// rules would see it.
class RaceWatch final : public Component {
 public:
  double finishedAt = -1;
  double failedAt = -1;
  std::string failZone;
  void OnTriggerEnter(GameObject& other) override {
    if (other.CompareTag("Finish") && finishedAt < 0) finishedAt = Time::time();
    if (other.CompareTag("FailCube") && failedAt < 0) {
      failedAt = Time::time();
      failZone = other.name();
    }
  }
};

class AutopilotTest : public ContentFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotTest, BusOneReachesTheFinishWithinEightyPercentOfTheClock) {
  const int level = GetParam();
  const float limit = content::LevelTimeLimit(level);
  Level(level);
  std::vector<content::BusSpec> buses = content::LoadPlayerBuses();
  GameObject* tmpl = content::MakeBusTemplate(buses[0], false, "Bus_1");

  // As the race does it: a copy, activated, moved to "Player_posi".
  GameObject* start = GameObject::Find("Player_posi");
  ASSERT_NE(start, nullptr);
  GameObject* bus = GameObject::Instantiate(*tmpl);
  bus->SetActive(true);
  bus->transform().setPosition(start->transform().position());
  bus->setTag("Player");
  auto* watch = bus->AddComponent<RaceWatch>();
  ASSERT_NE(content::EngageAutopilot(*bus), nullptr);

  const double t0 = Time::time();
  const int maxFrames = static_cast<int>(limit * 0.8f / kFrame);
  // Twice a second: is the bus over the road surface (the road, not the land beside it)?
  int samples = 0, offRoad = 0;
  float topSpeed = 0;
  for (int i = 0; i < maxFrames && watch->finishedAt < 0 && watch->failedAt < 0; ++i) {
    Frames(1);
    if (i % 30 != 29) continue;
    ++samples;
    RaycastHit hit;
    bool onRoad = Physics::Raycast(bus->transform().position() + Vec3(0, 1, 0), {0, -1, 0}, hit, 4.f,
                                   1u << content::kGroundLayer) &&
                  hit.collider->gameObject()->name() == "Road";
    offRoad += onRoad ? 0 : 1;
    topSpeed = std::max(topSpeed, bus->GetComponent<VehicleController>()->speed());
  }

  const double took = watch->finishedAt - t0;
  EXPECT_LT(watch->failedAt, 0) << "fell into " << watch->failZone << " at " << watch->failedAt - t0 << " s";
  ASSERT_GE(watch->finishedAt, 0) << "no finish within " << limit * 0.8f << " s; bus at "
                                  << bus->transform().position().x << ", " << bus->transform().position().z;
  EXPECT_LT(took, limit * 0.8f);
  EXPECT_EQ(offRoad, 0) << "of " << samples << " samples";
  EXPECT_LE(topSpeed, buses[0].topSpeed + 5);
  std::printf("level %2d: finished in %6.1f s of %5.0f s (%.0f %%), top %.0f km/h, off the road %d/%d\n", level, took,
              limit, 100 * took / limit, topSpeed, offRoad, samples);
  RecordProperty("finishSeconds", std::to_string(took));
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotTest, ::testing::Range(1, content::kLevelCount + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace vt::test
