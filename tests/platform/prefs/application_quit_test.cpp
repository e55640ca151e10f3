// Quitting from game code: the quit event once, and the writes made before
// it in the store's file, whatever the frame was doing.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "prefs_test_util.h"

namespace vt {
namespace {

class QuitsInUpdate : public Component {
 public:
  int quitEvents = 0;
  void Update() override {
    PlayerPrefs::SetInt("coins", 1200);
    Application::Quit();
    Application::Quit();
  }
  void OnApplicationQuit() override { ++quitEvents; }
};

using ApplicationQuitTest = test::PrefsFixture;

TEST_F(ApplicationQuitTest, QuitsOnceAndCommitsTheStore) {
  engine().AddSubsystem<PrefStore>(File());
  auto* c = GameObject::Create("Quitter")->AddComponent<QuitsInUpdate>();
  test::RawDb raw(File());
  engine().Step(kFrame);
  // In the file once the frame that quit is over.
  EXPECT_EQ(raw.Query("SELECT count(*) FROM prefs WHERE key = 'coins'"), "1");
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(c->quitEvents, 1);
}

}  // namespace
}  // namespace vt
