#pragma once
// Diagnostics and display set-up that scenes carry:
//   Fpscount              the frame rate, measured in real time, in a box on screen
//   FullScreenController  the one switch to full screen on the first launch
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class Text;

class Fpscount : public Component {
 public:
  float updateInterval = 1;  // seconds of real time per measurement
  float accum = 0;           // sum of the frames' rates in this interval
  int frames = 0;
  float timeleft = 0;
  float fps = 15;
  double lastSample = 0;
  int gotIntervals = 0;

  // The last measured rate: the mean of the per-frame rates over an interval.
  float GetFPS() const { return fps; }
  // True after more than two intervals.
  bool HasFPS() const { return gotIntervals > 2; }
  // "60.00 | QSetting: Full": the box's text.
  std::string Label() const;

  // The box (90, 100, 200 x 40 on the canvas) is made under the object, which
  // sits on a canvas.
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  Ref<Text> text_;
};

class FullScreenController : public Component {
 public:
  static constexpr float kDelay = 1;  // seconds from leaving full screen to entering it

  // On the first launch of an installation: full screen off, then on after
  // kDelay, and "EnableFullScreen" = 1. Later launches, and a window mode
  // chosen on the command line, leave the screen alone.
  void Awake() override;
  void ShowFullScreen();
};

}  // namespace vt
