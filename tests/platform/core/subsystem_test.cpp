/*
 * Checks what happens when a subsystem is added while the engine is running its subsystems'
 * late-update hooks. Each recorder appends its template id to one shared list, so the list shows
 * which hooks ran in a frame and in what sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

struct Calls {
  std::vector<int> order;
};

template <int Id>
class Recorder : public Subsystem {
 public:
  explicit Recorder(Calls* c, int order) : calls_(c), order_(order) {}
  void AfterLateUpdate() override { calls_->order.push_back(Id); }
  int Order() const override { return order_; }

 protected:
  Calls* calls_;
  int order_;
};

// Adds a subsystem from inside its own hook, as facades that create theirs on
// first use may do.
class Adder : public Recorder<1> {
 public:
  using Recorder::Recorder;
  void AfterLateUpdate() override {
    Recorder::AfterLateUpdate();
    if (!Engine::Current()->Get<Recorder<3>>()) Engine::Current()->AddSubsystem<Recorder<3>>(calls_, 5);
  }
};

using SubsystemTest = test::EngineFixture;

TEST_F(SubsystemTest, SubsystemAddedDuringAHookJoinsFromTheNextPass) {
  Calls calls;
  engine().AddSubsystem<Adder>(&calls, 0);
  engine().AddSubsystem<Recorder<2>>(&calls, 10);
  Frames(1);
  EXPECT_EQ(calls.order, (std::vector<int>{1, 2}));
  calls.order.clear();
  Frames(1);
  // Recorder<3> was added with order 5, so it lands between Adder at 0 and Recorder<2> at 10.
  EXPECT_EQ(calls.order, (std::vector<int>{1, 3, 2}));
}

}  // namespace
}  // namespace vt
