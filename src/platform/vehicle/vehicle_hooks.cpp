/*
 * Looks up the engine's vehicle state and adds it on first request, so callers need no setup step.
 */
#include "platform/vehicle/vehicle_hooks.h"

namespace vt {

VehicleSystem& VehicleSystem::Of(Engine& engine) {
  if (auto* s = engine.Get<VehicleSystem>()) return *s;
  return engine.AddSubsystem<VehicleSystem>();
}

VehicleHooks& VehicleHooks::Of(Engine& engine) { return VehicleSystem::Of(engine).hooks; }

VehicleHooks& VehicleHooks::Current() { return Of(*Engine::Current()); }

}  // namespace vt
