#pragma once
// The AI driver: drives the VehicleController on its own object along the
// waypoints of a WaypointContainer, in order, up to maxSpeed, slowing ahead
// of bends so that it takes them within the tyres' grip.
//
// It starts at the waypoint nearest the vehicle that lies ahead of it, steers
// towards a point lookAhead metres further along the line, and stops (brakes)
// after the last waypoint unless the line loops. A vehicle that stays stuck
// with the throttle open backs off for a moment and tries again.
// Disabling the driver (or reaching the end of the line) puts the handbrake
// on: the vehicle stops and stays.
//
// It drives laneOffset metres to the right of the line. With a keepClear
// layer mask it looks ahead along its path for bodies on those layers and
// keeps clear of them (and of anything else solid on them): it moves aside,
// up to passingRoom from the line, to pass with a gap, remembers what it saw
// until that is behind it, and follows at the other's speed when there is no
// room to pass.
// VehicleHooks::hold holds it like its controller.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics.h"

namespace vt {

class GameObject;
class VehicleController;

class AIDriver final : public Component {
 public:
  // km/h.
  float maxSpeed() const { return maxSpeed_; }
  void setMaxSpeed(float kmh) { maxSpeed_ = kmh; }
  // The object carrying the WaypointContainer (or whose children tagged
  // "Waypoint" are the line). Setting it starts again from the nearest waypoint ahead.
  GameObject* waypointContainer() const { return container_.get(); }
  void setWaypointContainer(GameObject* container);
  // Lateral grip the driver plans bends with, in g; lower is more careful.
  float cornerGrip() const { return cornerGrip_; }
  void setCornerGrip(float g) { cornerGrip_ = g; }
  // Deceleration it plans braking with, m/s^2.
  float brakingDeceleration() const { return brakingDeceleration_; }
  void setBrakingDeceleration(float a) { brakingDeceleration_ = a; }
  // Distance ahead along the line that it steers to: base + perSpeed * (m/s).
  float lookAhead() const { return lookAhead_; }
  void setLookAhead(float m) { lookAhead_ = m; }
  // Metres to the right of the line that it keeps to (negative: left).
  float laneOffset() const { return laneOffset_; }
  void setLaneOffset(float m) { laneOffset_ = m; }
  // Layers of the vehicles it keeps clear of (0: none), and how far from the
  // line it may go to pass them, m.
  unsigned keepClear() const { return keepClear_; }
  void setKeepClear(unsigned layerMask) { keepClear_ = layerMask; }
  float passingRoom() const { return passingRoom_; }
  void setPassingRoom(float m) { passingRoom_ = m; }
  // Metres to the right of the line that it drives now.
  float sideShift() const { return shift_; }

  // Index of the waypoint it drives towards; waypoint count when finished.
  int currentWaypoint() const { return current_; }
  int waypointCount() const { return static_cast<int>(points_.size()); }
  bool finished() const { return finished_; }
  // The speed it aims for now, km/h.
  float targetSpeed() const { return targetSpeed_; }
  // Reads the waypoints again and restarts from the nearest one ahead.
  void Restart();

  // Before the controllers, so that they use this step's inputs.
  int ExecutionOrder() const override { return -10; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  void LoadWaypoints();
  int NearestAhead(const Vec3& pos, const Vec3& fwd) const;
  Vec3 PointAlong(int segment, const Vec3& from, float distance) const;
  float PlannedSpeed(int segment, const Vec3& pos, float speedMs) const;
  // The line's rightward direction at the point `distance` ahead.
  Vec3 RightAlong(int segment, const Vec3& from, float distance) const;
  // Metres right of the line of the point `p` (the line near the current waypoint).
  float LineOffset(const Vec3& p) const;
  // Looks for vehicles ahead and sets where to drive beside the line; returns
  // the fastest it may go behind them (m/s).
  float KeepClear(const Vec3& pos, const Vec3& fwd, float speed, float dt);
  void Park();

  float maxSpeed_ = 100;
  float cornerGrip_ = 0.55f;
  float brakingDeceleration_ = 3.5f;
  float lookAhead_ = 9;
  float laneOffset_ = 0;
  unsigned keepClear_ = 0;
  float passingRoom_ = 3;
  Ref<GameObject> container_;
  float shift_ = 0;  // metres right of the line, now
  float wantShift_ = 0;
  // What it has seen ahead and keeps clear of until it is behind.
  struct Nearby {
    Ref<GameObject> object;
    float halfWidth;
  };
  std::vector<Nearby> nearby_;
  std::vector<RayBounds> rayBounds_;  // what its rays may meet, this step
  Vec2 halfSize_{1.25f, 5};           // of its body: width and length, halved

  std::vector<Vec3> points_;
  std::vector<float> cornerSpeed_;  // m/s allowed at each waypoint
  bool loop_ = false;
  int current_ = 0;
  bool finished_ = false;
  bool loaded_ = false;
  float targetSpeed_ = 0;
  float stuckTime_ = 0;
  float reverseLeft_ = 0;
  VehicleController* controller_ = nullptr;
};

}  // namespace vt
