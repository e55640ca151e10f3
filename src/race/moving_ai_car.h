#pragma once
// A traffic vehicle's own driver. It drives the vehicle's four wheel
// colliders and its rigid body directly along a line of waypoints (it does
// not use the vehicle package), keeps its speed under about kSpeedLimit
// units a second, brakes behind other vehicles, stops at red signals facing
// it and queues behind vehicles stopped at one.
//
// Life of a vehicle: waiting (kinematic, wheels off, checking every second)
// until the player's bus is within kWakeDistance; then driving its line,
// stopped and released by signals and queues on the way; at the end of its
// line it starts again from the waypoint it first met when the line is
// closed, and parks when it is open. A collision with an
// object tagged "Obstacle" ends its driving for the race. While the race is
// paused, won or lost, or the opponent has reached the finish, it does
// nothing; a time scale below 1 holds its driving step.
//
// Every frame after all updates it looks ahead with up to three rays from
// its three origins: one from the centre serves the following distance, the
// signals and the queue; the left and right ones only the following distance.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/color.h"

namespace vt {

class AudioSource;
class GameObject;
class Rigidbody;
class WheelCollider;

class MovingAICar : public Component {
 public:
  // Layers the driver sets rules for: vehicles (8) touch the ground (13);
  // traffic wheels (14) never touch vehicles, so they do not ride up on them.
  static constexpr int kVehicleLayer = 8;
  static constexpr int kGroundLayer = 13;
  static constexpr int kWheelLayer = 14;
  static constexpr float kWakeDistance = 200;
  static constexpr float kSpeedLimit = 30;
  static constexpr float kTorquePerStrength = 500;
  static constexpr float kWheelRadiusOn = 0.75f;
  static constexpr float kWaypointReach = 15;
  static constexpr float kFollowRay = 5;
  static constexpr float kSignalRay = 50;
  static constexpr float kQueueRay = 40;
  static constexpr float kWaypointRay = 100;
  static constexpr float kBlockedDragStep = 15;
  // A red signal stops the vehicle when its yaw and the vehicle's differ by
  // at least this much (the signal faces the vehicle).
  static constexpr float kFacingYaw = 170;

  // The four driven wheels; the front two steer.
  Ref<WheelCollider> FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;
  // Height of the body's centre of mass (x and z as physics computes them).
  float vehicleCenterOfMass = 0.6f;
  // Degrees at full steering input.
  float steeringSharpness = 12;
  // Drive strength: motor torque is this times kTorquePerStrength.
  float Speedofvehicle = 20;
  // The object whose children, in order, are the waypoints; when unset it is
  // found by name at creation ("AI_START_WAYPOINT", else "Waypoints_TRACK";
  // "AI_END_WAYPOINT" with EndWay).
  Ref<GameObject> waypointContainer;
  // Drive the line in reverse order.
  bool Istwoway = false;
  // Take the end section's line.
  bool EndWay = false;
  // The painted body and its paint choices (tints of its renderer; one is picked at random).
  Ref<GameObject> CarBody;
  std::vector<Color> CarBodyMaterial;
  // Engine and siren loops and where they play; either source may be unset.
  AudioClipPtr Vehiclesound, Sirensoundclip;
  Ref<AudioSource> Thisaudio, Siresound;
  // Origins of the look-ahead rays (front centre, front left, front right),
  // cast along each origin's forward direction.
  Ref<GameObject> Raycastobj, RaycastobjLeft, RaycastobjRight;
  // Entries 0 and 1 are the brake lights (shown by activating them).
  std::array<Ref<GameObject>, 2> Brakelights;
  // Debug lines about ray hits.
  bool IsShowLogs = false;
  // Casts every look-ahead ray, also those that cannot change a decision
  // (the traffic benchmark compares the rays' cost with a world that casts
  // them all).
  bool castEveryRay = false;

  // Run-time state.
  std::vector<Ref<GameObject>> waypoints;
  int currentWaypoint = 0;
  float inputSteer = 0;
  bool Ismoving = false;
  bool Isgrounded = false;
  bool Isslowdown = false;
  bool IsRedSignal = false;
  // The first waypoint the vehicle met: it anchors the line.
  std::string waypointname;
  bool Isonlyonce = false;

  // Waiting: held kinematic; the player's bus within kWakeDistance starts it.
  void CheckPlayer();
  void MoveNow();
  // Builds the waypoint line and finds the anchored waypoint in it.
  void GetWaypointsAI();
  // Following distance, signals and queue, in that order.
  void CheckRedSignal();
  void NavigateTowardsWaypoint();
  // Starts the line again from the anchored waypoint, briefly stronger
  // (closed lines only: at the end of an open line the vehicle parks).
  void MoveAIenemyCar();
  void Makenormalspeed();
  void Setwheelstatus(bool on);
  void Setmass(int mass);

  // Where a look-ahead ray starts and points (set false: no origin object).
  struct RayOrigin {
    bool set = false;
    Vec3 position{0};
    Vec3 forward{0};
  };
  // The three origins (centre, left, right) at once, each as its object's
  // position() and forward(): origins that share a parent, as the game's
  // cars' do, share its world matrix and rotation.
  std::array<RayOrigin, 3> Origins() const;

  Rigidbody* body() const { return body_; }
  // Remembered before the first frame.
  float startDrag() const { return startDrag_; }
  float startMass() const { return startMass_; }
  float startStrength() const { return startStrength_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;

 private:
  static RayOrigin OriginOf(const Ref<GameObject>& origin);
  // What a ray from `origin` along its forward meets first, and how far.
  struct Sight {
    GameObject* object = nullptr;
    float distance = 0;
    // What the same ray cut to `reach` would meet: the closest object within
    // a longer ray is the closest within a shorter one that reaches it.
    GameObject* Within(float reach) const { return object && distance <= reach ? object : nullptr; }
  };
  static Sight LookFor(const RayOrigin& origin, float distance);
  static GameObject* Look(const RayOrigin& origin, float distance) { return LookFor(origin, distance).object; }
  // Which of the rays from `origins` may meet what their checks look for,
  // bit i for origins[i]: vehicles ("AI", "Player") for all three within
  // kFollowRay, and signals ("Redsignal", "Greensignal") too for the centre
  // within its longest check.
  uint32_t MayMeet(const std::array<RayOrigin, 3>& origins) const;
  // Whether the centre ray's closest hit is surely neither a vehicle nor a
  // signal: it surely meets a waypoint of the vehicle's line near where it
  // is, and cannot meet one of those before it.
  bool CentreHidden(const RayOrigin& middle) const;
  void Stop();
  void Release();
  void SetBrakeLights(bool on);
  void SetKinematic(bool on);
  std::array<WheelCollider*, 4> Wheels() const;
  // The container is a closed line (its WaypointContainer loops).
  bool LineLoops() const;

  Rigidbody* body_ = nullptr;
  float startDrag_ = 0;
  float startMass_ = 0;
  Vec3 startLocalPosition_{0};
  Quat startLocalRotation_{1, 0, 0, 0};
  float startStrength_ = 0;
  // What the signal checks want of the body and lights this frame; applied
  // once at the end of CheckRedSignal, so a release and a stop in one frame
  // do not take the body out of the world twice.
  bool wantKinematic_ = false;
  bool wantLights_ = false;
  bool lightsOn_ = true;
};

// Steering at full input of the game's traffic templates, degrees.
inline constexpr float kTrafficSteering = 30;

// Puts a MovingAICar on the vehicle of a traffic template (its first child,
// laid out as content::FindTrafficParts expects), wired to its wheels, body,
// ray origins and brake lights, with `paints` as its paint choices and the
// shared engine loop on an AudioSource. Returns null, with a log line, when
// the template has no complete vehicle.
MovingAICar* AddTrafficDriver(GameObject& trafficTemplate, const std::vector<Color>& paints = {});
// The same for each template, with the paints of the traffic table (by index).
void DressTrafficTemplates(const std::vector<GameObject*>& templates);

}  // namespace vt
