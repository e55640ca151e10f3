/*
 * Counts game time and flips the signal as phases end; SetRed keeps tag, lamps and clock in step.
 */
#include "content/traffic_signal.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace vt::content {

void TrafficSignal::Awake() {
  SetRed(startRed);
  // Must follow SetRed, which zeroes the clock; a negative offset counts as 0.
  elapsed_ = std::max(0.f, offset);
}

void TrafficSignal::SetRed(bool red) {
  red_ = red;
  elapsed_ = 0;
  gameObject()->setTag(red ? kRedTag : kGreenTag);
  ShowLamps();
}

void TrafficSignal::Update() {
  elapsed_ += Time::deltaTime();
  // A long frame may span whole phases.
  for (int guard = 0; guard < 64; ++guard) {
    float phase = std::max(0.05f, red_ ? redTime : greenTime);
    if (elapsed_ < phase) break;
    // SetRed zeroes the clock, so the overrun is carried across it: with 8 s phases, 17 s flips
    // twice and leaves 1 s.
    float left = elapsed_ - phase;
    SetRed(!red_);
    elapsed_ = left;
  }
}

void TrafficSignal::ShowLamps() {
  const Color red = Color::FromRgba8(235, 40, 30), green = Color::FromRgba8(40, 220, 80);
  for (auto* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
    if (r->gameObject()->name() == "Lamp") r->setColor(red_ ? red : green);
}

}  // namespace vt::content
