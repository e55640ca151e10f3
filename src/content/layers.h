#pragma once
// Physics layers of the game's content. Traffic drivers rely on these
// numbers: their wheels sit on kWheelLayer, which must not touch
// kVehicleLayer, while vehicles touch the ground on kGroundLayer.
namespace vt::content {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kVehicleLayer = 8;  // buses, traffic and scripted vehicles
inline constexpr int kGroundLayer = 13;  // terrain, road, rails
inline constexpr int kWheelLayer = 14;   // traffic wheels

}  // namespace vt::content
