// The autopilot drives the slowest player bus (bus 1, the one equipped at
// first start) from "Player_posi" into the finish trigger of every level
// inside the level's clock, with a margin that falls from about half the
// clock on level 1 to under a fifth on level 15: every level is winnable, and
// the challenge rises.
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

struct DriveResult {
  double seconds = -1;  // to the finish; -1 if it never got there
  double failedAfter = -1;
  std::string failZone;
  int samples = 0, offRoad = 0;
  float topSpeed = 0;
};

class AutopilotTest : public ContentFixture, public ::testing::WithParamInterface<int> {
 protected:
  // Bus 1 on the current track, as the race places it, on autopilot for at
  // most `seconds`.
  DriveResult Drive(float seconds) {
    DriveResult run;
    GameObject* tmpl = content::MakeBusTemplate(content::LoadPlayerBuses()[0], false, "Bus_1");
    GameObject* start = GameObject::Find("Player_posi");
    if (!start) return run;
    GameObject* bus = GameObject::Instantiate(*tmpl);
    bus->SetActive(true);
    bus->transform().setPosition(start->transform().position());
    bus->setTag("Player");
    auto* watch = bus->AddComponent<RaceWatch>();
    if (!content::EngageAutopilot(*bus)) return run;
    const double t0 = Time::time();
    const int maxFrames = static_cast<int>(seconds / kFrame);
    // Twice a second: is the bus over the road surface (not the land beside it)?
    for (int i = 0; i < maxFrames && watch->finishedAt < 0 && watch->failedAt < 0; ++i) {
      Frames(1);
      if (i % 30 != 29) continue;
      ++run.samples;
      RaycastHit hit;
      bool onRoad = Physics::Raycast(bus->transform().position() + Vec3(0, 1, 0), {0, -1, 0}, hit, 4.f,
                                     1u << content::kGroundLayer) &&
                    hit.collider->gameObject()->name() == "Road";
      run.offRoad += onRoad ? 0 : 1;
      run.topSpeed = std::max(run.topSpeed, bus->GetComponent<VehicleController>()->speed());
    }
    if (watch->finishedAt >= 0) run.seconds = watch->finishedAt - t0;
    if (watch->failedAt >= 0) run.failedAfter = watch->failedAt - t0;
    run.failZone = watch->failZone;
    return run;
  }
};

TEST_P(AutopilotTest, BusOneFinishesWithAMarginThatFallsFromLevelOneToFifteen) {
  const int level = GetParam();
  const float limit = content::LevelTimeLimit(level);
  Level(level);
  DriveResult run = Drive(limit);
  EXPECT_LT(run.failedAfter, 0) << "fell into " << run.failZone << " after " << run.failedAfter << " s";
  ASSERT_GE(run.seconds, 0) << "no finish within " << limit << " s";
  // The share of the clock left at the finish, against the curve from 50 %
  // on level 1 to 15 % on level 15.
  const double margin = 1 - run.seconds / limit;
  const double curve = 0.50 - 0.35 * (level - 1) / 14.0;
  EXPECT_NEAR(margin, curve, 0.07);
  EXPECT_GT(margin, 0.08);
  EXPECT_EQ(run.offRoad, 0) << "of " << run.samples << " samples";
  EXPECT_LE(run.topSpeed, content::LoadPlayerBuses()[0].topSpeed + 5);
  std::printf("level %2d: finished in %6.1f s of %5.0f s (%.0f %% left), top %.0f km/h, off the road %d/%d\n", level,
              run.seconds, limit, 100 * margin, run.topSpeed, run.offRoad, run.samples);
  RecordProperty("finishSeconds", std::to_string(run.seconds));
}

// A level whose file is broken still gets a race that can be won.
TEST_F(AutopilotTest, TheFallbackTrackIsWinnableToo) {
  GameObject* tmpl = content::MakeLevelTemplate(2);
  tmpl->GetComponent<content::TrackLoader>()->file = "tracks/no_such_level.json";
  GameObject::Instantiate(*tmpl)->SetActive(true);
  DriveResult run = Drive(content::LevelTimeLimit(2) * 0.8f);
  EXPECT_GE(run.seconds, 0);
  EXPECT_EQ(run.offRoad, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotTest, ::testing::Range(1, content::kLevelCount + 1),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace vt::test
