#pragma once
// How the game makes the vehicle package obey it: three plain functions that
// the race installs, kept per engine. Unset hooks do nothing.
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace vt {

class DrivingControls;
class VehicleController;

// What follow cameras show: the chase view from behind and above the
// vehicle, or the cab view from the driver's seat.
enum class FollowView { Chase, Cab };

struct VehicleHooks {
  // True while `vehicle` (the object carrying a VehicleController or an
  // AIDriver) is held: its controller and AI driver skip their whole update,
  // per frame and per physics step (no input read, no torque, steering or
  // braking; the wheels carry no torque, and the body moves on only under
  // physics). Called with the vehicle so that the race can hold the opponent
  // but not the player.
  std::function<bool(const GameObject& vehicle)> hold;
  // A force in newtons (world space) added to the controller's body on every
  // physics step that it is not held, e.g. a shield's forward thrust.
  std::function<Vec3(const VehicleController& controller)> extraForce;
  // What follow cameras follow; when unset or null, each camera's own target.
  std::function<GameObject*()> cameraTarget;

  // The hooks of an engine, or of the current one.
  static VehicleHooks& Of(Engine& engine);
  static VehicleHooks& Current();
};

// The vehicle package's per-engine state: the hooks and the on-screen
// driving controls of the scene.
class VehicleSystem final : public Subsystem {
 public:
  static VehicleSystem& Of(Engine& engine);

  VehicleHooks hooks;
  // The live on-screen controls, or null (set by DrivingControls itself).
  DrivingControls* controls = nullptr;
  // The view every follow camera takes, kept across the races of a run.
  FollowView followView = FollowView::Chase;

  // Whether `vehicle` is held now (the hold hook, false when unset).
  bool Held(const GameObject& vehicle) const { return hooks.hold && hooks.hold(vehicle); }
};

}  // namespace vt
