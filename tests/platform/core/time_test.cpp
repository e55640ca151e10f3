/*
 * Steps the engine by frames or seconds and checks its game clock, component timers, coroutines,
 * main-thread queue and seeded random draws. Waiter's coroutines and the timer callbacks only bump
 * counters, so a test advances time and compares counts to see what ran.
 */
#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class Waiter : public Component {
 public:
  int gameDone = 0, realDone = 0, frames = 0, ticks = 0, invoked = 0;
  Coroutine GameWait() {
    co_await WaitForSeconds(1);
    ++gameDone;
  }
  Coroutine RealWait() {
    co_await WaitForSecondsRealtime(1);
    ++realDone;
  }
  Coroutine EveryFrame() {
    for (;;) {
      ++frames;
      co_await NextFrame();
    }
  }
};

using TimeTest = test::EngineFixture;

TEST_F(TimeTest, TimeScaleHoldsGameTimeWaitsAndNotRealTimeOnes) {
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->StartCoroutine(w->GameWait());
  w->StartCoroutine(w->RealWait());
  w->Invoke([w] { ++w->invoked; }, 0.5f);
  Time::SetTimeScale(0);
  Seconds(2);
  EXPECT_EQ(w->gameDone, 0);
  EXPECT_EQ(w->invoked, 0);
  EXPECT_EQ(w->realDone, 1);
  EXPECT_DOUBLE_EQ(Time::time(), 0);
  Time::SetTimeScale(1);
  // The game clock stood at 0 through the two real seconds, so the 1 s wait and the 0.5 s invoke
  // still had their full length to go; 1.05 s covers both with a margin.
  Seconds(1.05f);
  EXPECT_EQ(w->gameDone, 1);
  EXPECT_EQ(w->invoked, 1);
}

TEST_F(TimeTest, RepeatingTimerCatchesUpToItsRate) {
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->InvokeRepeating([w] { ++w->ticks; }, 0.01f, 0.01f, "tick");
  Frames(60);
  // 100 ticks in 60 frames means a frame longer than the 0.01 s interval fires the callback more
  // than once.
  EXPECT_EQ(w->ticks, 100);
  // At a slower frame rate the count per game second is the same.
  w->ticks = 0;
  for (int i = 0; i < 10; ++i) engine().Step(0.1f);
  EXPECT_NEAR(w->ticks, 100, 1);
  w->CancelInvoke("tick");
  Frames(10);
  EXPECT_NEAR(w->ticks, 100, 1);
  EXPECT_FALSE(w->IsInvoking("tick"));
}

TEST_F(TimeTest, CoroutinesStopByNameAndWithTheirComponent) {
  auto* go = GameObject::Create("w");
  auto* w = go->AddComponent<Waiter>();
  w->StartCoroutine(w->EveryFrame(), "loop");
  EXPECT_EQ(w->frames, 1);  // ran up to its first wait at once
  Frames(3);
  EXPECT_EQ(w->frames, 4);
  w->StopCoroutine("loop");
  Frames(3);
  EXPECT_EQ(w->frames, 4);
  w->StartCoroutine(w->EveryFrame(), "loop");
  go->SetActive(false);  // deactivation stops coroutines
  go->SetActive(true);
  Frames(2);
  // The restart's immediate run made it 5; the two frames after reactivation add nothing, so a
  // stopped coroutine does not resume.
  EXPECT_EQ(w->frames, 5);
  w->StartCoroutine(w->EveryFrame());
  EXPECT_EQ(w->frames, 6);
  Ref<Waiter> ref = w;
  GameObject::Destroy(go);
  Frames(3);  // nothing is resumed on a destroyed component
  EXPECT_FALSE(ref);
}

TEST_F(TimeTest, MainThreadHandOffRunsQueuedCallsAtNextFrame) {
  int n = 0;
  std::thread t([&] { engine().PostToMainThread([&] { ++n; }); });
  // Joining first makes sure the call has been posted, so a count of 0 shows it was queued and not
  // run on the posting thread.
  t.join();
  EXPECT_EQ(n, 0);
  Frames(1);
  EXPECT_EQ(n, 1);
}

TEST_F(TimeTest, SameSeedSameDrawsAndRangesRespectTheirEnds) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::RangeExclusive(0, 1000));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::RangeExclusive(0, 1000), a[static_cast<size_t>(i)]);
  bool sawTop = false;
  for (int i = 0; i < 1000; ++i) {
    int e = Random::RangeExclusive(1, 3), in = Random::RangeInclusive(1, 3);
    EXPECT_TRUE(e == 1 || e == 2);
    EXPECT_TRUE(in >= 1 && in <= 3);
    sawTop |= in == 3;
  }
  EXPECT_TRUE(sawTop);
}

}  // namespace
}  // namespace vt
