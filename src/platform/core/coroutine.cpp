/*
 * Drives coroutine frames and builds their waits. Each wait is a predicate stored in the promise;
 * Step polls it and resumes the body once it holds.
 */
#include "platform/core/coroutine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace vt {

void Coroutine::promise_type::unhandled_exception() {
  // An error inside a coroutine ends that coroutine; the game goes on.
  try {
    // Rethrown to learn its type; afterwards the coroutine reaches its final suspend and counts as
    // done.
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("coroutine stopped by an error: ") + e.what());
  } catch (...) {
    Debug::LogError("coroutine stopped by an error");
  }
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    // Emptying the source leaves the frame one owner, so it is destroyed once.
    o.h_ = {};
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (h_) h_.destroy();
}

bool Coroutine::Step() {
  if (done()) return false;
  auto& p = h_.promise();
  if (p.ready && !p.ready()) return true;
  p.ready = nullptr;
  h_.resume();
  return !h_.done();
}

// Every wait lasts at least until the next frame's coroutine pass.
WaitCondition WaitForSeconds(float seconds) {
  // The end is fixed when the wait is made: 0.5 s from time 3 ends at 3.5.
  double end = Time::time() + seconds;
  return {[end] { return Time::time() >= end - 1e-9; }};
}

WaitCondition WaitForSecondsRealtime(float seconds) {
  double end = Time::realtimeSinceStartup() + seconds;
  return {[end] { return Time::realtimeSinceStartup() >= end - 1e-9; }};
}

WaitCondition NextFrame() {
  long long f = Time::frameCount();
  return {[f] { return Time::frameCount() > f; }};
}

WaitCondition WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

}  // namespace vt
