#pragma once
// A fresh engine with an in-memory preference store, and the shared static
// state back at its start-of-process values.
#include "platform/prefs/pref_store.h"
#include "support/shared_state.h"
#include "support/engine_fixture.h"

namespace vt::test {

class StateFixture : public EngineFixture {
 protected:
  StateFixture() : prefs_(engine().AddSubsystem<PrefStore>()) { ResetSharedState(); }
  PrefStore& prefs_;
};

}  // namespace vt::test
