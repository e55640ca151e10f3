/*
 * Runs the timed scene loader, the loading page and the sound player's registration on a simulated
 * clock. The fixture puts two named scenes in the build list and counts how often the menu one is
 * built, so a test moves time forward and reads that counter to see whether a load took place.
 */
#include "menu/loading_page.h"

#include <gtest/gtest.h>

#include "menu/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "race_pages/page_log.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class LoadingTest : public test::EngineFixture {
 protected:
  // Start has to be the active scene before a test begins, so that a later change to Menu, or the
  // lack of one, can be seen.
  LoadingTest() {
    SceneManager::AddToBuildList("Start", [] {});
    SceneManager::AddToBuildList("Menu", [this] { ++menuBuilds_; });
    SceneManager::LoadSceneImmediately("Start");
  }
  int menuBuilds_ = 0;
};

TEST_F(LoadingTest, TimedLoaderFiresOnceAfterFiveSecondsOfRealTimeEvenWithTimeStopped) {
  auto* loader = GameObject::Create("Loader")->AddComponent<LoadingScenesControll>();
  loader->NextScenes = "Menu";
  Time::SetTimeScale(0);
  Seconds(4.9f);
  EXPECT_EQ(menuBuilds_, 0);
  Seconds(0.2f);
  EXPECT_EQ(menuBuilds_, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
}

TEST_F(LoadingTest, TimedLoaderWaits150SecondsBeforeFiringAgain) {
  // A loader that survives the load it makes.
  GameObject* obj = GameObject::Create("Loader");
  GameObject::DontDestroyOnLoad(obj);
  auto* loader = obj->AddComponent<LoadingScenesControll>();
  loader->NextScenes = "Menu";
  Seconds(5.1f);
  ASSERT_EQ(menuBuilds_, 1);
  // The first load comes at about 5 seconds and the next is due 150 later, at 155. The clock
  // stands at 154.9 after this step and at 155.1 after the next.
  Seconds(149.8f);
  EXPECT_EQ(menuBuilds_, 1);
  Seconds(0.2f);
  EXPECT_EQ(menuBuilds_, 2);
}

TEST_F(LoadingTest, TimedLoaderCountsFromFiveAgainWhenReEnabled) {
  GameObject* obj = GameObject::Create("Loader");
  auto* loader = obj->AddComponent<LoadingScenesControll>();
  loader->NextScenes = "Menu";
  Seconds(4);
  // Switching off and on drops the 4 seconds already counted. After 4 more the total is 8 and
  // nothing has loaded; the load comes once 5 have passed since the object was switched on again.
  obj->SetActive(false);
  obj->SetActive(true);
  Seconds(4);
  EXPECT_EQ(menuBuilds_, 0);
  Seconds(1.1f);
  EXPECT_EQ(menuBuilds_, 1);
}

TEST_F(LoadingTest, NextLoadsAtOnceAndAMissingSceneChangesNothing) {
  auto* loader = GameObject::Create("Loader")->AddComponent<LoadingScenesControll>();
  loader->NextScenes = "Nowhere";
  LogCapture log;
  loader->Next();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Start");
  EXPECT_FALSE(log.lines().empty());
  loader->NextScenes = "Menu";
  loader->Next();
  Frames(1);
  EXPECT_EQ(menuBuilds_, 1);
}

TEST_F(LoadingTest, LoadingPageRegistersShowsHidesAndRecordsItsOpening) {
  GameObject* obj = GameObject::Create("LoadingPage");
  auto* page = obj->AddComponent<LoadingPage>();
  EXPECT_EQ(LoadingPage::Obj.get(), page);
  page->Close();
  EXPECT_FALSE(obj->activeSelf());
  page->Open();
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(PageLog::Of(engine()).opened(), std::vector<std::string>{"LoadingPage"});
  GameObject::Destroy(obj);
  // Destroy takes effect when a frame runs, so the static reference is checked after one.
  Frames(1);
  EXPECT_EQ(LoadingPage::Obj.get(), nullptr);
}

TEST_F(LoadingTest, SoundManagerRegistersTheFirstEnabledPlayerAndClearsOnDisable) {
  GameObject* first = GameObject::Create("Sound1");
  auto* a = first->AddComponent<SoundManager>();
  auto* b = GameObject::Create("Sound2")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::staticscript_soundMgr.get(), a);
  first->SetActive(false);
  EXPECT_EQ(SoundManager::staticscript_soundMgr.get(), nullptr);
  // The second player was enabled while the first held the place and did not get it when the first
  // was switched off. It has to be enabled anew to register.
  b->setEnabled(false);
  b->setEnabled(true);
  EXPECT_EQ(SoundManager::staticscript_soundMgr.get(), b);
}

}  // namespace
}  // namespace vt
