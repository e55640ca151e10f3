#pragma once
// Getting the player's bus back into the race. It follows the bus along the
// racing line ("Waypoints_TRACK", the road's centre) and offers a reset, by
// showing ResetBtn, when the bus has lain flipped for kFlippedSeconds, or
// for kStuckSeconds has been stuck (pressing on and not moving) or off the
// road (every grounded wheel on grass or dirt) or far from the road. The
// reset puts the bus back on the road kBehind metres behind its progress,
// facing along the road, at rest, and costs kTimeCost seconds of the
// single-player clock.
//
// While the revive offer is open the bus is frozen where it is, so that a
// wreck cannot roll on into a fail zone behind the offer.
//
// Other components reach it through Obj.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/vehicle/waypoint_line.h"

namespace vt {

class Button;
class GameObject;

class BusRecovery : public Component {
 public:
  static constexpr float kFlippedSeconds = 1.5f;
  static constexpr float kStuckSeconds = 3;
  static constexpr float kOffRoadSeconds = 3;
  static constexpr float kStuckSpeed = 3;       // km/h
  static constexpr float kFarFromRoad = 25;     // metres from the line
  static constexpr float kBehind = 4;           // metres
  static constexpr float kTimeCost = 3;         // seconds of the clock
  static constexpr float kTrackingWindow = 60;  // metres either side of the last progress

  static inline Ref<BusRecovery> Obj;

  // The on-screen reset button, shown while a reset is offered.
  Ref<Button> ResetBtn;

  // Metres along the racing line that the bus has reached (its projection).
  float progress() const { return progress_; }
  // A reset is offered now.
  bool offered() const { return offered_; }
  // ResetBtn: when a reset is offered, puts the bus back on the road.
  void ResetBus();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool FindLine();
  void Freeze(GameObject& bus, bool frozen);
  void Offer(bool on);

  WaypointLine line_;
  float progress_ = 0;
  bool tracked_ = false;
  bool offered_ = false;
  bool frozen_ = false;
  float flipped_ = 0, stuck_ = 0, offRoad_ = 0;
};

}  // namespace vt
