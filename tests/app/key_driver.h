#pragma once
// A human-like test driver: it drives the player's bus with the keyboard
// only (arrows, and R when a reset is offered), the way a player would.
//   - It sees what is on screen: the road a little ahead (up to kSightMetres
//     of the racing line, which is the road's centre), the bus's heading and
//     speed, and the vehicles and obstacles in front.
//   - It steers for a point on the road kAimBase + kAimPerMs * speed metres
//     ahead, passing what stands in its lane on the side with more room, and
//     slows for the bends it sees and for what it is closing on.
//   - Everything it does happens kReaction seconds after it saw the reason.
// It knows nothing of a track beyond that: no tuning per level.
//
//   KeyDriver driver(run.engine());
//   while (run.Step()) driver.Frame();
#include <deque>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/key_code.h"
#include "platform/vehicle/waypoint_line.h"

namespace vt::test {

class KeyDriver {
 public:
  static constexpr double kReaction = 0.2;  // seconds
  static constexpr float kSightMetres = 50;
  static constexpr float kAimBase = 7;
  static constexpr float kAimPerMs = 0.55f;    // seconds of travel
  static constexpr float kCornerGrip = 0.45f;  // g it is willing to corner at
  static constexpr float kBraking = 3.5f;      // m/s^2 it expects of the brakes

  explicit KeyDriver(Engine& engine) : engine_(engine) {}

  // With a stream, a line a second of what it sees and does (for tuning tracks).
  std::ostream* trace = nullptr;

  // Looks, decides, and presses or lets go of the keys decided kReaction ago.
  // Call once a frame between steps.
  void Frame();

 private:
  struct Decision {
    double at = 0;  // game time when it takes effect
    std::set<KeyCode> keys;
  };
  std::set<KeyCode> Decide();
  void Apply(const std::set<KeyCode>& keys);

  Engine& engine_;
  WaypointLine road_;
  float progress_ = -1;
  int steering_ = 0;  // the steering key held in the last decision: -1, 0, 1
  std::deque<Decision> pending_;
  std::set<KeyCode> held_;
  double lastTrace_ = -1;
  std::string seen_;  // what the last decision saw, for the trace
};

struct KeyRace {
  int level = 1;
  bool multiplayer = false;
  int bus = 1;
  unsigned seed = 1;
  std::ostream* trace = nullptr;
};

// One headless race driven by the KeyDriver; the race's JSON result line.
nlohmann::ordered_json DriveByKeys(const KeyRace& race);

}  // namespace vt::test
