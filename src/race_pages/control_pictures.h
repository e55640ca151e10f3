#pragma once
// The pictures of the race controls and the rate popup, drawn by code: one
// steering wheel per garage wheel (10), one gas and one brake pedal per
// garage pedal set (5), and a star. Each picture is named after what it
// shows ("steering_wheel_3", "gas_pedal_2", "brake_pedal_2", "star").
#include <vector>

#include "platform/core/picture.h"

namespace vt::control_pictures {

inline constexpr int kSteeringWheels = 10;
inline constexpr int kPedalSets = 5;

// `item` counts from 1.
PicturePtr SteeringWheel(int item);
PicturePtr GasPedal(int item);
PicturePtr BrakePedal(int item);
PicturePtr Star();

// Every picture of a kind, in item order.
std::vector<PicturePtr> SteeringWheels();
std::vector<PicturePtr> GasPedals();
std::vector<PicturePtr> BrakePedals();

}  // namespace vt::control_pictures
