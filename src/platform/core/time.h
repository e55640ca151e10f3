#pragma once
// Frame time and the time scale.
namespace vt {

struct TimeState {
  float deltaTime = 0;          // scaled frame time (the fixed step during FixedUpdate)
  float unscaledDeltaTime = 0;  // frame time before the time scale
  double time = 0;              // game time: the sum of scaled frame times
  double unscaledTime = 0;      // the sum of unscaled frame times
  double realtime = 0;          // real time since start-up (the driver's clock)
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;  // a longer frame counts as this long
  int maxPhysicsStepsPerFrame = 8;
  long long frameCount = 0;
  double fixedAccumulator = 0;
  bool inFixedStep = false;
};

// The engine's time facade.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static long long frameCount();
};

}  // namespace vt
