#pragma once
// The vehicle controller: an engine with a torque curve, an automatic
// gearbox, brakes and steering, driving the WheelColliders on the object's
// children through the object's Rigidbody.
//
// Inputs come from an enabled AIDriver on the same object when there is one;
// otherwise, for a player-controlled vehicle, from DrivingControls::Instance();
// otherwise they stay as last set. Throttle drives forward; brake slows the
// vehicle, and held at a standstill drives it backwards (reverse); with no
// input at a standstill the brakes hold it.
//
// Every physics step (FixedUpdate), unless VehicleHooks::hold holds the vehicle:
// inputs, gear, engine torque (cut near topSpeed), brakes, steering (narrower
// at speed), the ground's rolling resistance under each wheel (grass and dirt
// slow the vehicle, ColliderCore::rollingResistance), anti-roll, boost
// thrust, and VehicleHooks::extraForce.
// topSpeed limits what the engine does; gravity, boost and extra forces can
// take the vehicle past it.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vt {

class AIDriver;
class Rigidbody;
class WheelCollider;

struct EngineSpec {
  float maxTorque = 1800;  // N*m at peakRpm
  float idleRpm = 700;
  float peakRpm = 1300;
  float maxRpm = 2600;  // where the governor cuts in and the gearbox shifts up
  // Forward gears, first to top. With finalDrive 0, the final drive is chosen
  // so that top gear reaches maxRpm at topSpeed.
  std::vector<float> gearRatios{4.2f, 2.6f, 1.75f, 1.3f, 1.0f, 0.8f};
  float reverseRatio = 4.2f;
  float finalDrive = 0;
  float efficiency = 0.9f;
  float shiftUpRpm = 2300;
  float shiftDownRpm = 1100;
  // Seconds a shift takes, during which the engine drives at shiftTorque of
  // its torque (a quick shift: the drive dips, it is not cut).
  float shiftTime = 0.12f;
  float shiftTorque = 0.6f;
  // Fraction of maxTorque that the closed throttle brakes with above idle.
  float engineBraking = 0.15f;
};

enum class DriveWheels { Rear, Front, All };

class VehicleController final : public Component {
 public:
  // km/h. The engine does not drive the vehicle beyond it.
  float topSpeed() const { return topSpeed_; }
  void setTopSpeed(float kmh);
  float maxReverseSpeed() const { return maxReverseSpeed_; }
  void setMaxReverseSpeed(float kmh) { maxReverseSpeed_ = kmh; }

  const EngineSpec& engine() const { return engine_; }
  void setEngine(const EngineSpec& e) { engine_ = e; }
  DriveWheels driveWheels() const { return driveWheels_; }
  void setDriveWheels(DriveWheels d) { driveWheels_ = d; }
  // N*m at each braked wheel at full brake.
  float maxBrakeTorque() const { return maxBrakeTorque_; }
  void setMaxBrakeTorque(float t) { maxBrakeTorque_ = t; }
  // Degrees at full steering when slow, and at topSpeed (in between: linear).
  float maxSteerAngle() const { return maxSteerAngle_; }
  void setMaxSteerAngle(float d) { maxSteerAngle_ = d; }
  float highSpeedSteerAngle() const { return highSpeedSteerAngle_; }
  void setHighSpeedSteerAngle(float d) { highSpeedSteerAngle_ = d; }
  // How fast the wheels follow the steering input, in full locks per second.
  // The player's controls smooth their own input and are followed at
  // kPlayerSteerSpeed.
  static constexpr float kPlayerSteerSpeed = 8;
  float steerSpeed() const { return steerSpeed_; }
  void setSteerSpeed(float s) { steerSpeed_ = s; }
  // N per metre of compression difference across an axle.
  float antiRoll() const { return antiRoll_; }
  void setAntiRoll(float a) { antiRoll_ = a; }
  // Boost: a forward thrust in newtons while boost is 1, which lasts
  // boostDuration seconds after it is set to 1 and then returns to 0.
  float boostForce() const { return boostForce_; }
  void setBoostForce(float n) { boostForce_ = n; }
  float boostDuration() const { return boostDuration_; }
  void setBoostDuration(float s) { boostDuration_ = s; }
  // Reads DrivingControls when no AI driver drives it.
  bool playerControlled() const { return playerControlled_; }
  void setPlayerControlled(bool p) { playerControlled_ = p; }

  // Inputs.
  float throttle() const { return throttle_; }
  void setThrottle(float t);
  float brake() const { return brake_; }
  void setBrake(float b);
  float steer() const { return steer_; }
  void setSteer(float s);
  float boost() const { return boost_; }
  void setBoost(float b);
  // 0 to 1: brakes every wheel and never selects reverse (parking).
  float handbrake() const { return handbrake_; }
  void setHandbrake(float h);

  // Readings. Speed in km/h: speed() the magnitude, forwardSpeed() signed
  // along the vehicle's forward.
  float speed() const;
  float forwardSpeed() const;
  // 1.. forward gears, -1 reverse, 0 neutral (shifting or stopped).
  int gear() const { return gear_; }
  float engineRpm() const { return engineRpm_; }
  bool isGrounded() const;
  // The mean rolling resistance of the ground under the grounded wheels in
  // the last physics step (0 on a road or in the air).
  float groundResistance() const { return groundResistance_; }
  bool held() const { return held_; }
  Rigidbody* body() const { return body_; }
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }
  // The AI driver feeding the inputs, or null.
  AIDriver* driver() const { return driver_; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnCloned(const std::function<GameObject*(const GameObject*)>& map) override;
  // Finds the wheels and the body again (after wheels were added or removed).
  void RefreshWheels();

 private:
  friend class AIDriver;
  bool CheckHeld();
  // Degrees of steering at full input at this speed.
  float SteerLimit(float kmh) const;
  void ReadInputs();
  float FinalDrive() const;
  float TorqueAt(float rpm) const;
  void Drive(float dt);
  void ApplyAntiRoll();
  void ApplyRollingResistance(float vf);
  void ReleaseWheels();
  float DrivenRadius() const;

  float topSpeed_ = 100;
  float maxReverseSpeed_ = 20;
  EngineSpec engine_;
  DriveWheels driveWheels_ = DriveWheels::Rear;
  float maxBrakeTorque_ = 12000;
  float maxSteerAngle_ = 32;
  float highSpeedSteerAngle_ = 8;
  float steerSpeed_ = 2.5f;
  float antiRoll_ = 60000;
  float boostForce_ = 60000;
  float boostDuration_ = 2;
  bool playerControlled_ = false;

  float throttle_ = 0, brake_ = 0, steer_ = 0, boost_ = 0, handbrake_ = 0;
  float boostLeft_ = 0;
  float steerNow_ = 0;
  int gear_ = 1;
  float shiftLeft_ = 0;
  float engineRpm_ = 0;
  bool reversing_ = false;
  bool held_ = false;
  bool playerInput_ = false;  // this step's inputs came from DrivingControls
  float groundResistance_ = 0;

  // Found at Awake (or RefreshWheels); a copy finds its own.
  Rigidbody* body_ = nullptr;
  std::vector<WheelCollider*> wheels_;
  std::vector<bool> steered_, driven_;
  std::vector<std::pair<int, int>> axles_;  // left and right wheel of each axle
  AIDriver* driver_ = nullptr;
};

}  // namespace vt
