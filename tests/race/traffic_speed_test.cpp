// The speed varier: the multiplayer opponent's pulse around the player's top
// speed, and the random speeds of other AI vehicles.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/vehicle/ai_driver.h"
#include "race/speed_controller.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

class TrafficSpeedTest : public EngineFixture {
 protected:
  // Also builds the other AI vehicles when multiplayer is false. The top speed is set before the
  // controller is added, because the controller takes it as its base Speed.
  AIDriver* Opponent(bool multiplayer, float speed) {
    GameObject* bus = GameObject::Create("AIBus");
    auto* driver = bus->AddComponent<AIDriver>();
    driver->setMaxSpeed(speed);
    bus->AddComponent<SpeedController>()->IsMultiplayerAi = multiplayer;
    return driver;
  }
};

TEST_F(TrafficSpeedTest, OpponentPulses20AboveAnd10BelowThePlayersTopSpeedEvery3s) {
  AIDriver* driver = Opponent(true, 95);
  Seconds(1.9f);
  EXPECT_EQ(driver->maxSpeed(), 95) << "before the first pulse";
  EXPECT_EQ(driver->gameObject()->GetComponent<SpeedController>()->Speed, 95);
  // Pulses at 2, 5, 8, 11 s of game time.
  const float expected[] = {115, 85, 115, 85};
  for (int i = 0; i < 4; ++i) {
    // Each look comes about 0.1 seconds after a pulse, at 2.1, 5.1, 8.1 and 11.1 seconds.
    Seconds(i == 0 ? 0.2f : 3.f);
    EXPECT_EQ(driver->maxSpeed(), expected[i]) << "pulse " << i;
  }
  Seconds(2.7f);
  EXPECT_EQ(driver->maxSpeed(), 85) << "holds between pulses";
}

TEST_F(TrafficSpeedTest, OtherAiVehiclesTakeRandomSpeedsEvery5sAfter30s) {
  AIDriver* driver = Opponent(false, 70);
  Seconds(29.9f);
  EXPECT_EQ(driver->maxSpeed(), 70);
  std::vector<float> seen;
  for (int i = 0; i < 12; ++i) {
    // The first look is at 30.1 seconds and the rest follow 5 apart, so each reads a new draw.
    // Draws are whole numbers from 50 to 149.
    Seconds(i == 0 ? 0.2f : 5.f);
    float v = driver->maxSpeed();
    EXPECT_GE(v, 50);
    EXPECT_LE(v, 149);
    EXPECT_EQ(v, std::floor(v));
    seen.push_back(v);
  }
  // unique drops equal neighbours only, so the values are sorted first. More than 3 different
  // speeds in 12 draws is enough, as repeats are allowed.
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "speeds vary";
}

}  // namespace
}  // namespace vt::test
