/*
 * These functions read the current engine's TimeState and change only its fixed step and time
 * scale, so an engine must exist before any of them is called.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace vt {

static TimeState& T() { return Engine::Current()->time(); }

float Time::deltaTime() { return T().deltaTime; }
// During a fixed step this is the step's length, not the frame's.
float Time::unscaledDeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
  // Zero, negative and NaN steps are ignored and the old step stays.
  if (dt > 0) T().fixedDeltaTime = dt;
}
double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::realtimeSinceStartup() { return T().realtime; }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
long long Time::frameCount() { return T().frameCount; }

}  // namespace vt
