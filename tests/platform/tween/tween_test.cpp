/*
 * Steps a simulated engine frame by frame and checks where tweens have put an object's position or
 * scale, or what a value tween has reported. Each test creates objects through the fixture, starts
 * tweens with designated-initializer options, advances time with Frames or Seconds, and then reads
 * the transform, Tween::Count or captured counters. The fixture runs 60 frames a second, so
 * Frames(30) is half a second. Waits stop just short of or just past a boundary, because the exact
 * frame on which a delay or run ends is left open. Callbacks capture locals by reference, so those
 * locals have to outlive the frames that run the tween.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// A tolerance of 0 demands exact equality. The tests use it after a tween has ended, to show that
// the end value itself is written and not the last eased approximation.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

using TweenTest = test::EngineFixture;

TEST_F(TweenTest, MoveFromJumpsToTheStartAtOnceAndEndsAtTheOriginalPosition) {
  // Local: a panel under a moved parent slides in on one axis.
  auto* parent = GameObject::Create("canvas");
  parent->transform().setPosition({100, 50, 0});
  auto* panel = GameObject::Create("panel", parent);
  panel->transform().setLocalPosition({1, 2, 3});
  // Only y is given, so x and z must stay at 1 and 3. The tween ends at 0.2 + 0.5 = 0.7 s; the
  // three waits below add up to 0.75 s.
  Tween::MoveFrom(panel,
                  {.y = 1000, .time = 0.5f, .delay = 0.2f, .easeType = EaseType::easeInOutBack, .isLocal = true});
  ExpectVec(panel->transform().localPosition(), {1, 1000, 3});
  Seconds(0.15f);  // still waiting: held at the start
  ExpectVec(panel->transform().localPosition(), {1, 1000, 3});
  Seconds(0.3f);
  // At 0.45 s the tween is 0.25 s into its 0.5 s run. This curve overshoots near both ends, so
  // only around the middle is y sure to lie between 2 and 1000.
  const float mid = panel->transform().localPosition().y;
  EXPECT_LT(mid, 1000);
  EXPECT_GT(mid, 2);
  Seconds(0.3f);
  ExpectVec(panel->transform().localPosition(), {1, 2, 3}, 0);
  EXPECT_EQ(Tween::Count(panel), 0);

  // World: the start is a world position, the end the world position it had.
  auto* box = GameObject::Create("box", parent);
  box->transform().setPosition({7, 8, 9});
  // The single axis wins over the full vector: position gives (0, 0, 0) and x replaces its first
  // part, making (-5, 0, 0). The parent's offset of (100, 50, 0) would show up if world and local
  // space were mixed.
  Tween::MoveFrom(box, {.position = Vec3(0, 0, 0), .x = -5, .time = 0.25f, .easeType = EaseType::spring});
  ExpectVec(box->transform().position(), {-5, 0, 0});
  Seconds(0.3f);
  ExpectVec(box->transform().position(), {7, 8, 9});
}

TEST_F(TweenTest, ProgressFollowsTheCurveAndTheDelay) {
  auto* obj = GameObject::Create("obj");
  Tween::MoveTo(obj, {.x = 10, .time = 1, .easeType = EaseType::linear});
  Frames(30);
  EXPECT_NEAR(obj->transform().position().x, 5, 1e-3);
  // One frame more than the remaining 30, so the end does not hang on rounding in the summed frame
  // times.
  Frames(31);
  EXPECT_FLOAT_EQ(obj->transform().position().x, 10);

  // A "to" tween reads its start when its delay ends; unset axes stay.
  auto* pic = GameObject::Create("pic");
  Tween::ScaleTo(pic, {.x = 2, .y = 2, .time = 0.5f, .delay = 0.5f, .easeType = EaseType::linear});
  Frames(15);
  ExpectVec(pic->transform().localScale(), {1, 1, 1});
  // Halfway through the run x goes from 0 to 2 and reads 1. A start captured at the call would
  // give 1.5, and a z captured then would overwrite the 4.
  pic->transform().setLocalScale({0, 0, 4});  // changed during the delay
  Frames(30);                                 // 0.25 s into the run
  ExpectVec(pic->transform().localScale(), {1, 1, 4}, 1e-3f);
  Frames(20);
  ExpectVec(pic->transform().localScale(), {2, 2, 4}, 0);
}

TEST_F(TweenTest, ScaleFromHoldsTheStartScaleThroughItsDelay) {
  auto* btn = GameObject::Create("CloseBtn");
  btn->transform().setLocalScale({1, 1, 1});
  // The delay ends at 2.5 s and the run at 3 s; the checks fall at 2.45 s and 3.05 s.
  Tween::ScaleFrom(btn, {.x = 0, .y = 0, .time = 0.5f, .delay = 2.5f, .easeType = EaseType::spring});
  ExpectVec(btn->transform().localScale(), {0, 0, 1});
  Seconds(2.45f);
  ExpectVec(btn->transform().localScale(), {0, 0, 1});
  Seconds(0.6f);
  ExpectVec(btn->transform().localScale(), {1, 1, 1}, 0);
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTimeTweensButNotRealTimeOnes) {
  auto* popup = GameObject::Create("popup");
  auto* img = GameObject::Create("img");
  std::vector<float> values;
  int completed = 0;
  Tween::ValueTo(img, {.from = 0,
                       .to = 1,
                       .time = 1,
                       .delay = 0.2f,
                       .easeType = EaseType::linear,
                       .ignoreTimeScale = true,
                       .onUpdate = [&](float v) { values.push_back(v); },
                       .onComplete = [&] { ++completed; }});
  Tween::MoveFrom(popup, {.y = 1000, .time = 0.4f, .easeType = EaseType::spring, .isLocal = true});
  // Set after both tweens have started, so the scale must be read while they run and not only at
  // creation.
  Time::SetTimeScale(0);
  Seconds(1.5f);
  EXPECT_EQ(completed, 1);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 1);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  // The 0.2 s delay must not report values: its 12 frames would bring the count to about 72,
  // outside the tolerance.
  EXPECT_NEAR(static_cast<float>(values.size()), 60, 2);  // one a frame for its second
  ExpectVec(popup->transform().localPosition(), {0, 1000, 0});
  EXPECT_EQ(Tween::Count(popup), 1);

  Time::SetTimeScale(1);
  Seconds(0.5f);
  ExpectVec(popup->transform().localPosition(), {0, 0, 0});
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, StopLeavesTheObjectWhereItIsWithoutOnComplete) {
  auto* obj = GameObject::Create("obj");
  auto* other = GameObject::Create("other");
  int completed = 0;
  Tween::MoveTo(obj, {.y = 10, .time = 1, .easeType = EaseType::linear, .onComplete = [&] { ++completed; }});
  Tween::ValueTo(obj, {.from = 0, .to = 1, .time = 1, .onComplete = [&] { ++completed; }});
  Tween::MoveTo(other, {.y = 10, .time = 1, .easeType = EaseType::linear});
  // The two waits total 1.5 s, longer than the 1 s runs, so a tween that survived Stop would move
  // the object and raise the counter.
  Seconds(0.5f);
  EXPECT_EQ(Tween::Count(obj), 2);
  Tween::Stop(obj);
  EXPECT_EQ(Tween::Count(obj), 0);
  const float y = obj->transform().position().y;
  Seconds(1);
  EXPECT_FLOAT_EQ(obj->transform().position().y, y);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(other->transform().position().y, 10);  // other objects' tweens go on
}

TEST_F(TweenTest, DestroyedObjectEndsItsTweensSilently) {
  auto* obj = GameObject::Create("obj");
  int updates = 0, completed = 0;
  Tween::ValueTo(
      obj, {.from = 0, .to = 1, .time = 1, .onUpdate = [&](float) { ++updates; }, .onComplete = [&] { ++completed; }});
  Tween::ScaleTo(obj, {.x = 3, .time = 1});
  Seconds(0.5f);
  // Destruction takes effect at the end of the next frame, so one more update may still arrive;
  // hence the bound of before + 1.
  const int before = updates;
  GameObject::Destroy(obj);
  Frames(1);  // destroyed at the end of this frame
  EXPECT_EQ(engine().Get<TweenSystem>()->count(), 0);
  Seconds(1);
  EXPECT_LE(updates, before + 1);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, NewerTweenOfTheSameKindReplacesTheRunningOneWhenItStarts) {
  // A picture shrinks to 1; a second tween grows it to 1.5 after 0.25 s.
  auto* pic = GameObject::Create("pic");
  pic->transform().setLocalScale({1.5f, 1.5f, 1});
  Tween::ScaleTo(pic, {.x = 1, .y = 1, .time = 0.5f, .easeType = EaseType::easeInSine});
  Tween::ScaleTo(pic, {.x = 1.5f, .y = 1.5f, .time = 0.3f, .delay = 0.25f, .easeType = EaseType::easeOutSine});
  Tween::ValueTo(pic, {.from = 0, .to = 1, .time = 2});  // value tweens do not conflict
  Seconds(0.2f);
  // The waiting tween already counts, giving three. At 0.3 s its delay is over and it has ended
  // the shrinking one, leaving two.
  EXPECT_EQ(Tween::Count(pic), 3);
  Seconds(0.1f);
  EXPECT_EQ(Tween::Count(pic), 2);
  float last = pic->transform().localScale().x;
  // The growing tween ends at 0.25 + 0.3 = 0.55 s, and this loop runs to about 0.63 s. Had the
  // shrinking tween kept writing, the scale would dip between frames. The 2 s value tween is the
  // one left at the end.
  for (int i = 0; i < 20; ++i) {  // only the growing tween writes the scale now
    Frames(1);
    EXPECT_GE(pic->transform().localScale().x, last);
    last = pic->transform().localScale().x;
  }
  ExpectVec(pic->transform().localScale(), {1.5f, 1.5f, 1}, 0);
  EXPECT_EQ(Tween::Count(pic), 1);
}

TEST_F(TweenTest, InactiveObjectHoldsItsTween) {
  auto* obj = GameObject::Create("obj");
  Tween::MoveTo(obj, {.x = 10, .time = 1, .easeType = EaseType::linear});
  Seconds(0.5f);
  obj->SetActive(false);
  const float x = obj->transform().position().x;
  Seconds(1);
  EXPECT_FLOAT_EQ(obj->transform().position().x, x);
  obj->SetActive(true);
  // Inactive time does not count: 0.5 + 0.45 = 0.95 s of the run is used here, and the next wait
  // passes 1 s.
  Seconds(0.45f);
  EXPECT_LT(obj->transform().position().x, 10);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(obj->transform().position().x, 10);
}

TEST_F(TweenTest, CallbacksMayChainTweensAndAThrowingOneOnlyEndsItsOwn) {
  LogCapture log;
  auto* obj = GameObject::Create("obj");
  auto* bad = GameObject::Create("bad");
  int chained = 0;
  Tween::ScaleTo(obj, {.x = 2, .time = 0.2f, .onComplete = [&] {
                         // Stop has to come before the new ScaleTo, since it ends the object's
                         // tweens and would take the new one with it.
                         Tween::Stop(obj);  // stopping inside onComplete is safe
                         Tween::ScaleTo(obj, {.x = 3, .time = 0.2f, .onComplete = [&] { ++chained; }});
                       }});
  Tween::ValueTo(bad, {.from = 0, .to = 1, .time = 1, .onUpdate = [](float v) {
                         if (v > 0.5f) throw std::runtime_error("boom");
                       }});
  Seconds(0.6f);
  EXPECT_EQ(chained, 1);
  EXPECT_FLOAT_EQ(obj->transform().localScale().x, 3);
  Seconds(1);
  EXPECT_EQ(Tween::Count(bad), 0);
  // Exactly one log entry shows that the tween ended at its first throw; left running, it would
  // throw again on each later frame above 0.5.
  EXPECT_EQ(log.Count("boom"), 1);
  EXPECT_TRUE(log.Contains("bad"));
}

TEST_F(TweenTest, ZeroTimeEndsOnItsFirstFrameAndANullObjectIsLogged) {
  LogCapture log;
  auto* obj = GameObject::Create("obj");
  int completed = 0;
  Tween::MoveTo(obj, {.y = 4, .time = 0, .onComplete = [&] { ++completed; }});
  Frames(1);
  EXPECT_FLOAT_EQ(obj->transform().position().y, 4);
  EXPECT_EQ(completed, 1);
  // The log has to name the call that was given no object. For Stop the test asks only that it
  // return.
  Tween::MoveFrom(nullptr, {.y = 1});
  Tween::Stop(nullptr);
  EXPECT_TRUE(log.Contains("MoveFrom"));
}

}  // namespace
}  // namespace vt
