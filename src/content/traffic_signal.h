#pragma once
// A traffic signal: its object's tag alternates between "Redsignal" and
// "Greensignal" (what traffic drivers look for with their rays), on a cycle
// counted in game time. Lamps named "Lamp" among its children show the
// current colour.
#include "platform/core/component.h"

namespace vt::content {

class TrafficSignal final : public Component {
 public:
  static constexpr const char* kRedTag = "Redsignal";
  static constexpr const char* kGreenTag = "Greensignal";

  TrafficSignal() = default;
  TrafficSignal(float red, float green, float startOffset) : redTime(red), greenTime(green), offset(startOffset) {}

  float redTime = 8;    // seconds
  float greenTime = 8;  // seconds
  // Seconds already run of the first phase at start (staggers neighbouring signals).
  float offset = 0;
  bool startRed = true;

  bool isRed() const { return red_; }
  // Sets the colour now and restarts its phase.
  void SetRed(bool red);

  void Awake() override;
  void Update() override;

 private:
  void ShowLamps();
  bool red_ = true;
  float elapsed_ = 0;
};

}  // namespace vt::content
