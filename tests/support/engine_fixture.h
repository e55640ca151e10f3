#pragma once
// A fresh engine per test, stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"

namespace vt::test {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;
  EngineFixture() : engine_(std::make_unique<Engine>()) { engine_->log().SetStderr(false); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(kFrame);
  }
  void Seconds(float s) { engine_->Advance(s, kFrame); }
  Engine& engine() { return *engine_; }

  std::unique_ptr<Engine> engine_;
};

}  // namespace vt::test
