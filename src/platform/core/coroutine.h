#pragma once
// C++20 coroutines as the engine's multi-step waits. A component starts one
// with StartCoroutine; it runs until its first co_await at once, and is then
// resumed by the engine after Update each frame once its wait is over.
//
//   Coroutine Blink() {
//     co_await WaitForSeconds(0.5f);      // game time: stands still at time scale 0
//     co_await WaitForSecondsRealtime(1); // real time
//     co_await NextFrame();
//     co_await WaitUntil([&] { return done; });
//   }
#include <coroutine>
#include <functional>
#include <memory>

namespace vt {

class Coroutine {
 public:
  struct promise_type {
    // What the coroutine is waiting for; empty means "ready".
    std::function<bool()> ready;
    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Coroutine& operator=(Coroutine&& o) noexcept;
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  bool done() const { return !h_ || h_.done(); }
  // Resumes when its wait is over; returns false once finished.
  bool Step();

 private:
  Handle h_;
};

// Awaitable that parks the coroutine until `ready` returns true.
struct WaitCondition {
  std::function<bool()> ready;
  bool await_ready() const { return false; }
  void await_suspend(Coroutine::Handle h) { h.promise().ready = ready; }
  void await_resume() const {}
};

WaitCondition WaitForSeconds(float seconds);          // game time
WaitCondition WaitForSecondsRealtime(float seconds);  // real time
WaitCondition NextFrame();
WaitCondition WaitUntil(std::function<bool()> predicate);

}  // namespace vt
