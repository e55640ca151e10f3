/*
 * Checks the easing curves, which map a progress from 0 to 1 onto an eased value, and the parsing
 * of their names. The ends are tested for the curves in kAll, points in between against a table,
 * and the spring's shape by sampling it finely. Those tests call Ease directly and need no engine;
 * the name test runs in the engine fixture because it also looks at the log.
 */
#include "platform/tween/easing.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

// Kept by hand: a new curve is not tested at its ends until it is added here.
constexpr EaseType kAll[] = {EaseType::linear,      EaseType::spring,        EaseType::easeInSine,
                             EaseType::easeOutSine, EaseType::easeInOutSine, EaseType::easeInBack,
                             EaseType::easeOutBack, EaseType::easeInOutBack, EaseType::easeOutExpo};

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsItsInput) {
  for (EaseType type : kAll) {
    SCOPED_TRACE(static_cast<int>(type));
    EXPECT_NEAR(Ease(type, 0), 0, 1e-6);
    EXPECT_NEAR(Ease(type, 1), 1, 1e-6);
    // Only the input is clamped. Between the ends the back and spring curves do leave the range
    // from 0 to 1.
    EXPECT_NEAR(Ease(type, -0.5f), 0, 1e-6);
    EXPECT_NEAR(Ease(type, 1.5f), 1, 1e-6);
  }
}

TEST(EasingTest, ValuesAlongTheCurvesFollowTheStandardFormulas) {
  struct Case {
    EaseType type;
    float t;
    float expected;
  };
  // For example, easeOutExpo at 0.5 is 1 - 2^-5 = 0.96875, and easeInSine is 1 - cos(45°) =
  // 0.292893. easeInBack goes below 0 first, and easeOutBack mirrors it: 1 + 0.087698.
  const Case cases[] = {
      {EaseType::linear, 0.25f, 0.25f},
      {EaseType::linear, 0.5f, 0.5f},
      {EaseType::easeInSine, 0.5f, 0.292893f},
      {EaseType::easeInSine, 0.25f, 0.076120f},
      {EaseType::easeOutSine, 0.5f, 0.707107f},
      {EaseType::easeInOutSine, 0.5f, 0.5f},
      {EaseType::easeInBack, 0.5f, -0.087698f},
      {EaseType::easeOutBack, 0.5f, 1.087698f},
      {EaseType::easeInOutBack, 0.5f, 0.5f},
      {EaseType::easeInOutBack, 0.25f, -0.099682f},
      {EaseType::easeInOutBack, 0.75f, 1.099682f},
      {EaseType::easeOutExpo, 0.5f, 0.96875f},
      {EaseType::spring, 0.25f, 0.663337f},
      {EaseType::spring, 0.5f, 1.051016f},
      {EaseType::spring, 0.8f, 0.972358f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << c.t);
    EXPECT_NEAR(Ease(c.type, c.t), c.expected, 1e-4);
  }
}

TEST(EasingTest, SpringOvershootsSwingsBackAndSettles) {
  float peak = 0, peakAt = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.f, v = Ease(EaseType::spring, t);
    if (v > peak) peak = v, peakAt = t;
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_LT(peakAt, 0.7f);
  float trough = 2;
  // The search starts at the peak, as the rise from 0 would otherwise count as the lowest point.
  for (int i = static_cast<int>(peakAt * 1000); i <= 1000; ++i)
    trough = std::min(trough, Ease(EaseType::spring, i / 1000.f));
  EXPECT_LT(trough, 0.99f);  // swings back below the end
  EXPECT_NEAR(Ease(EaseType::spring, 0.97f), 1, 0.01);
}

using EaseNameTest = test::EngineFixture;

TEST_F(EaseNameTest, NamesParseAndAnUnknownNameFallsBackWithALogLine) {
  // The capture has to exist before the first parse, so that the check for no lines covers the
  // known names.
  LogCapture log;
  EXPECT_EQ(ParseEaseType("easeInOutBack"), EaseType::easeInOutBack);
  EXPECT_EQ(ParseEaseType("spring"), EaseType::spring);
  EXPECT_EQ(ParseEaseType("easeOutSine"), EaseType::easeOutSine);
  EXPECT_TRUE(log.lines().empty());
  // The fallback is a curve not parsed above, so the result can only come from the second
  // argument.
  EXPECT_EQ(ParseEaseType("wobble", EaseType::easeInSine), EaseType::easeInSine);
  EXPECT_TRUE(log.Contains("wobble"));
}

}  // namespace
}  // namespace vt
