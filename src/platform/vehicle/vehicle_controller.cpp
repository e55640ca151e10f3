/*
 * Turns throttle, brake and steering inputs into torques and steer angles on the WheelColliders,
 * plus extra forces on the body. Each physics step checks whether the vehicle is held, finds the
 * body and wheels if they are missing, reads the inputs and calls Drive. An active AIDriver runs
 * earlier in the step and has already set the inputs; otherwise a player's vehicle copies them
 * from DrivingControls. The vectors steered_ and driven_ run parallel to wheels_, and axles_ holds
 * indices into it, so RefreshWheels rebuilds them together.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_hooks.h"

namespace vt {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadPerSecToRpm = 60.f / (2 * kPi);
// Below this speed (m/s) the vehicle counts as standing.
constexpr float kStanding = 0.3f;
// The engine's drive fades out over the last few km/h below the top speed.
constexpr float kGovernorBand = 3;
// With no input below this speed (m/s) the brakes come on, as a fraction of
// the full brake, and hold the vehicle (on slopes too).
constexpr float kCreep = 1.5f;
constexpr float kParkingBrake = 0.5f;

}  // namespace

// The lower bound matters because the top speed is a divisor in SteerLimit and a factor of the
// divisor in FinalDrive.
void VehicleController::setTopSpeed(float kmh) { topSpeed_ = std::max(kmh, 1.f); }
void VehicleController::setThrottle(float t) { throttle_ = std::clamp(t, 0.f, 1.f); }
void VehicleController::setBrake(float b) { brake_ = std::clamp(b, 0.f, 1.f); }
void VehicleController::setSteer(float s) { steer_ = std::clamp(s, -1.f, 1.f); }

void VehicleController::setHandbrake(float h) { handbrake_ = std::clamp(h, 0.f, 1.f); }

void VehicleController::setBoost(float b) {
  boost_ = std::clamp(b, 0.f, 1.f);
  // Only a full boost arms the timer, and setting it to full again restarts the time. Drive
  // ignores values below 1.
  if (boost_ >= 1) boostLeft_ = boostDuration_;
}

float VehicleController::speed() const { return body_ ? glm::length(body_->velocity()) * 3.6f : 0.f; }

float VehicleController::forwardSpeed() const {
  return body_ ? glm::dot(body_->velocity(), transform().forward()) * 3.6f : 0.f;
}

bool VehicleController::isGrounded() const {
  for (auto* w : wheels_)
    if (w->isGrounded()) return true;
  return false;
}

void VehicleController::Awake() {
  RefreshWheels();
  if (auto* d = gameObject()->GetComponent<AIDriver>(); d && d->isActiveAndEnabled()) driver_ = d;
}

void VehicleController::OnCloned(const std::function<GameObject*(const GameObject*)>&) {
  // With the body and wheels empty, the clone's next FixedUpdate looks up its own parts.
  body_ = nullptr;
  wheels_.clear();
  driver_ = nullptr;
}

void VehicleController::Start() { RefreshWheels(); }

void VehicleController::OnDisable() { ReleaseWheels(); }

void VehicleController::RefreshWheels() {
  body_ = gameObject()->GetComponent<Rigidbody>();
  wheels_ = gameObject()->GetComponentsInChildren<WheelCollider>(true);
  const size_t n = wheels_.size();
  steered_.assign(n, false);
  driven_.assign(n, false);
  axles_.clear();
  if (n == 0) return;
  // Front and rear by position along the vehicle; axles by wheels at about the same z.
  std::vector<Vec3> local(n);
  float lo = 1e9f, hi = -1e9f;
  for (size_t i = 0; i < n; ++i) {
    local[i] = transform().InverseTransformPoint(wheels_[i]->transform().position());
    lo = std::min(lo, local[i].z);
    hi = std::max(hi, local[i].z);
  }
  // The split lies midway between the foremost and rearmost wheels. With wheels at z = 2, -1 and
  // -2.2 it is at -0.1, so only the first counts as front and steers.
  float mid = (lo + hi) * 0.5f;
  for (size_t i = 0; i < n; ++i) {
    bool front = local[i].z > mid || hi - lo < 1e-3f;
    steered_[i] = front;
    driven_[i] = driveWheels_ == DriveWheels::All || (front == (driveWheels_ == DriveWheels::Front));
  }
  std::vector<bool> used(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (used[i]) continue;
    // The partner is the wheel farthest across at nearly the same z. With twin wheels at x = -1,
    // -0.7, 0.7 and 1, the outer two pair up first and then the inner two.
    int best = -1;
    for (size_t j = 0; j < n; ++j)
      if (j != i && !used[j] && std::fabs(local[j].z - local[i].z) < 0.3f &&
          (best < 0 || std::fabs(local[j].x - local[i].x) > std::fabs(local[best].x - local[i].x)))
        best = static_cast<int>(j);
    used[i] = true;
    // A wheel without a partner belongs to no axle and gets no anti-roll force.
    if (best < 0) continue;
    used[static_cast<size_t>(best)] = true;
    bool iLeft = local[i].x < local[static_cast<size_t>(best)].x;
    axles_.push_back(iLeft ? std::pair<int, int>(static_cast<int>(i), best)
                           : std::pair<int, int>(best, static_cast<int>(i)));
  }
}

bool VehicleController::CheckHeld() {
  bool held = VehicleSystem::Of(gameObject()->engine()).Held(*gameObject());
  // The torques are zeroed once, when the hold begins; later held steps leave the wheels alone.
  if (held && !held_) ReleaseWheels();
  held_ = held;
  return held;
}

void VehicleController::ReleaseWheels() {
  for (auto* w : wheels_) {
    w->setMotorTorque(0);
    w->setBrakeTorque(0);
  }
}

void VehicleController::ReadInputs() {
  playerInput_ = false;
  if (driver_ && driver_->isActiveAndEnabled()) return;  // the driver has set them
  // For a vehicle without a driver or player, the values last given to the setters stay in force.
  if (!playerControlled_) return;
  if (DrivingControls* c = DrivingControls::Instance()) {
    playerInput_ = true;
    throttle_ = c->throttle();
    brake_ = c->brake();
    steer_ = c->steer();
  }
}

float VehicleController::DrivenRadius() const {
  float sum = 0;
  int count = 0;
  for (size_t i = 0; i < wheels_.size(); ++i)
    if (driven_[i]) {
      sum += wheels_[i]->radius();
      ++count;
    }
  return count && sum > 0 ? sum / count : 0.5f;
}

float VehicleController::FinalDrive() const {
  if (engine_.finalDrive > 0) return engine_.finalDrive;
  float top = engine_.gearRatios.empty() ? 1.f : engine_.gearRatios.back();
  float wheelOmega = topSpeed_ / 3.6f / DrivenRadius();
  // Chosen so that the last gear reaches maxRpm at the top speed. At 90 km/h with 0.5 m wheels
  // they turn at 50 rad/s; for 2400 rpm (251 rad/s) and a last ratio of 1 the result is about
  // 5.03.
  return engine_.maxRpm / kRadPerSecToRpm / (wheelOmega * top);
}

float VehicleController::TorqueAt(float rpm) const {
  // A diesel's curve: 70 % at idle rising to the peak, 70 % again at the limit.
  const EngineSpec& e = engine_;
  if (rpm >= e.maxRpm) return 0;
  float f;
  if (rpm <= e.peakRpm) {
    // Below idle the fraction is clamped to 0, which leaves 70 % of the torque. Midway between
    // idle and peak it is 0.5, which gives 85 %.
    float t = std::clamp((rpm - e.idleRpm) / std::max(e.peakRpm - e.idleRpm, 1.f), 0.f, 1.f);
    f = 0.7f + 0.3f * t * t * (3 - 2 * t);
  } else {
    float t = (rpm - e.peakRpm) / std::max(e.maxRpm - e.peakRpm, 1.f);
    f = 1 - 0.3f * t * t;
  }
  return e.maxTorque * f;
}

float VehicleController::SteerLimit(float kmh) const {
  float t = std::clamp(std::fabs(kmh) / topSpeed_, 0.f, 1.f);
  // Falls linearly with speed: with limits of 40 and 10 degrees, half the top speed allows 25.
  return maxSteerAngle_ + (highSpeedSteerAngle_ - maxSteerAngle_) * t;
}

void VehicleController::FixedUpdate() {
  if (CheckHeld()) return;
  if (!body_ || wheels_.empty()) RefreshWheels();
  if (!body_ || wheels_.empty()) return;
  ReadInputs();
  Drive(Time::deltaTime());
}

void VehicleController::Drive(float dt) {
  const Vec3 fwd = transform().forward();
  const float vf = glm::dot(body_->velocity(), fwd);  // m/s along the vehicle
  const float kmh = std::fabs(vf) * 3.6f;

  if (boost_ >= 1) {
    boostLeft_ -= dt;
    if (boostLeft_ <= 0) boost_ = 0;
  }

  // Forward or reverse: the brake held at a standstill selects reverse, the
  // throttle at a standstill selects forward again.
  if (!reversing_ && brake_ > 0.1f && throttle_ < 0.1f && vf < kStanding) reversing_ = true;
  // A throttle pressed while still reversing quickly acts as the brake, because the pedals are
  // swapped below, until the speed is back within kStanding; only then does forward engage.
  if (reversing_ && throttle_ > 0.1f && vf > -kStanding) reversing_ = false;
  float drive = reversing_ ? brake_ : throttle_;
  float brake = reversing_ ? throttle_ : brake_;
  if (!reversing_ && vf < -kStanding && throttle_ > 0) {  // rolling back: stop first
    brake = std::max(brake, throttle_);
    drive = 0;
  }
  if (throttle_ < 0.05f && brake_ < 0.05f && std::fabs(vf) < kCreep) brake = kParkingBrake;
  // The handbrake is added after the direction has been chosen, so pulling it at a standstill does
  // not select reverse.
  brake = std::max(brake, handbrake_);

  // Gearbox.
  const float fd = FinalDrive();
  const float r = DrivenRadius();
  // Taken from the vehicle's speed rather than the wheels' own spin, so wheelspin cannot trigger a
  // gear change.
  const float wheelOmega = std::fabs(vf) / r;
  const int gears = static_cast<int>(engine_.gearRatios.size());
  float ratio;
  if (reversing_) {
    gear_ = -1;
    ratio = engine_.reverseRatio * fd;
  } else {
    // Leaving reverse finds gear_ at -1 and starts again in first.
    if (gear_ < 1 || gears == 0) gear_ = 1;
    gear_ = std::min(gear_, std::max(gears, 1));
    auto rpmIn = [&](int g) {
      float gr = gears ? engine_.gearRatios[static_cast<size_t>(g - 1)] : 1.f;
      return wheelOmega * gr * fd * kRadPerSecToRpm;
    };
    // One gear at a time: no further change is considered until shiftLeft_ has run out. Changing
    // up also needs drive, so a coasting vehicle stays in its gear.
    if (shiftLeft_ > 0) {
      shiftLeft_ -= dt;
    } else if (gear_ < gears && rpmIn(gear_) > engine_.shiftUpRpm && drive > 0) {
      ++gear_;
      shiftLeft_ = engine_.shiftTime;
    } else if (gear_ > 1 && rpmIn(gear_) < engine_.shiftDownRpm) {
      --gear_;
      shiftLeft_ = engine_.shiftTime * 0.5f;
    }
    ratio = (gears ? engine_.gearRatios[static_cast<size_t>(gear_ - 1)] : 1.f) * fd;
  }
  // Held at idle speed or above, so that TorqueAt still gives torque to pull away from a
  // standstill.
  engineRpm_ = std::max(engine_.idleRpm, wheelOmega * ratio * kRadPerSecToRpm);

  // Engine torque at the wheels, cut off towards the speed limit.
  float limit = reversing_ ? maxReverseSpeed_ : topSpeed_;
  // With a limit of 90 km/h the drive is full up to 87, half at 88.5 and gone at 90.
  float governor = std::clamp((limit - kmh) / kGovernorBand, 0.f, 1.f);
  float shifting = shiftLeft_ > 0 && !reversing_ ? engine_.shiftTorque : 1.f;
  float engineTorque = TorqueAt(engineRpm_) * drive * governor * shifting;
  float wheelTorque = engineTorque * ratio * engine_.efficiency * (reversing_ ? -1.f : 1.f);
  int drivenCount = 0;
  for (size_t i = 0; i < wheels_.size(); ++i) drivenCount += driven_[i] ? 1 : 0;
  float perWheel = drivenCount ? wheelTorque / drivenCount : 0.f;
  // A closed throttle holds the vehicle back a little through the gears.
  float engineBrake =
      drive <= 0 && kmh > 2 && drivenCount ? engine_.engineBraking * engine_.maxTorque * ratio / drivenCount : 0.f;

  float target = steer_;
  float rate = playerInput_ ? std::max(steerSpeed_, kPlayerSteerSpeed) : steerSpeed_;
  // Moves the steering by a limited step each time: a rate of 2 per second over 0.02 s is 0.04, so
  // centre to full lock takes 25 steps.
  steerNow_ += std::clamp(target - steerNow_, -rate * dt, rate * dt);
  float steerAngle = steerNow_ * SteerLimit(kmh);

  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* w = wheels_[i];
    float b = brake * maxBrakeTorque_;
    // The stronger of the two applies, not their sum, so engine braking adds nothing to a firm
    // pedal.
    if (driven_[i]) b = std::max(b, engineBrake);
    w->setBrakeTorque(b);
    // Any braking cuts the motor torque on that wheel, so with both pedals down the brake wins.
    w->setMotorTorque(driven_[i] && b <= 0 ? perWheel : 0.f);
    if (steered_[i]) w->setSteerAngle(steerAngle);
  }

  ApplyAntiRoll();
  ApplyRollingResistance(vf);
  // Acts on the body directly, so neither the gearbox nor the governor limits it.
  if (boost_ >= 1 && boostForce_ > 0) body_->AddForce(fwd * boostForce_);
  const VehicleHooks& hooks = VehicleSystem::Of(gameObject()->engine()).hooks;
  if (hooks.extraForce) body_->AddForce(hooks.extraForce(*this));
}

void VehicleController::ApplyRollingResistance(float vf) {
  float sum = 0;
  int grounded = 0;
  Vec3 drag{0};
  for (WheelCollider* w : wheels_) {
    WheelHit hit;
    // Wheels in the air add no drag and are left out of the average below.
    if (!w->GetGroundHit(hit)) continue;
    ++grounded;
    ColliderCore* ground = hit.collider ? GetColliderCore(*hit.collider) : nullptr;
    float r = ground ? ground->rollingResistance() : 0.f;
    sum += r;
    // Against the rolling direction, fading in over the first metre a second
    // so that it never pushes a standing vehicle.
    float roll = std::clamp(vf, -1.f, 1.f);
    // For example, a resistance of 0.02 under a hit force of 20000 gives 400 at 1 m/s or more, and
    // 200 at 0.5 m/s.
    drag -= hit.forwardDir * (r * hit.force * roll);
  }
  groundResistance_ = grounded ? sum / static_cast<float>(grounded) : 0.f;
  if (glm::length(drag) > 0) body_->AddForce(drag);
}

void VehicleController::ApplyAntiRoll() {
  if (antiRoll_ <= 0) return;
  for (auto [l, r] : axles_) {
    WheelCollider* wl = wheels_[static_cast<size_t>(l)];
    WheelCollider* wr = wheels_[static_cast<size_t>(r)];
    bool gl = wl->isGrounded(), gr = wr->isGrounded();
    if (!gl && !gr) continue;
    // The more compressed side is pushed up and the other down, against the roll. Compressions of
    // 0.10 and 0.04 with a stiffness of 10000 give 600 on each side. A wheel off the ground
    // receives no force, though its compression still counts in the difference.
    float force = (wl->compression() - wr->compression()) * antiRoll_;
    Vec3 up = transform().up();
    if (gl) body_->AddForceAtPosition(up * force, wl->transform().position());
    if (gr) body_->AddForceAtPosition(up * -force, wr->transform().position());
  }
}

}  // namespace vt
