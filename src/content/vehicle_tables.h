#pragma once
// The vehicle tables of assets/vehicles/: the player's eleven buses, the
// opponent buses and the traffic vehicles. A missing or broken table is
// logged and replaced by plain built-in entries, so a race always has
// vehicles.
//
// What a real vehicle can have; a value outside its range is logged (file,
// entry, value) and replaced by the entry's default, as a malformed one is:
// topSpeed 20..250 km/h, a bus's mass 1000..40000 kg, engineTorque
// 200..6000, a traffic vehicle's mass 500..20000 kg, centerOfMassY 0..2,
// size [1.2..3, 1.2..4.6, 3..15] m, clearance 0.2..1, wheelRadius
// 0.25..0.9. A table holds at most 32 entries; the rest are ignored.
#include <string>
#include <vector>

#include "content/vehicle_models.h"
#include "platform/ui/color.h"

namespace vt::content {

inline constexpr int kPlayerBusCount = 11;

struct BusSpec {
  std::string name;
  float topSpeed = 80;  // km/h
  float mass = 11000;   // kg
  float engineTorque = 1800;
  VehicleLook look;
};

struct TrafficSpec {
  std::string name;
  float mass = 2500;
  float centerOfMassY = 0.6f;
  VehicleLook look;
  std::vector<Color> paints;  // the driver picks one at random
};

// "vehicles/buses.json": exactly kPlayerBusCount entries (missing ones are
// filled with plain buses, extra ones dropped, both logged).
std::vector<BusSpec> LoadPlayerBuses();
// "vehicles/opponents.json": at least one.
std::vector<BusSpec> LoadOpponentBuses();
// "vehicles/traffic.json": at least one.
std::vector<TrafficSpec> LoadTrafficVehicles();

// The same from a document's text; `source` names it in log lines.
std::vector<BusSpec> ParseBusTable(const std::string& text, const std::string& source);
std::vector<TrafficSpec> ParseTrafficTable(const std::string& text, const std::string& source);

}  // namespace vt::content
