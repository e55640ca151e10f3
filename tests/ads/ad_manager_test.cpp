#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/game_object.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using AdManagerTest = test::EngineFixture;

TEST_F(AdManagerTest, PageTypesKeepTheirValuesAndNames) {
  using P = AdManager::PageType;
  const std::vector<std::pair<P, const char*>> types = {{P::Menu, "Menu"},       {P::LvlSelection, "LvlSelection"},
                                                        {P::Upgrade, "Upgrade"}, {P::InGame, "InGame"},
                                                        {P::LC, "LC"},           {P::LF, "LF"},
                                                        {P::PreLF, "PreLF"}};
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(static_cast<int>(types[i].first), static_cast<int>(i));
    EXPECT_STREQ(PageTypeName(types[i].first), types[i].second);
  }
}

TEST_F(AdManagerTest, RegistersWhileAliveAndEveryCallOnlyLogs) {
  GameObject* obj = GameObject::Create("AdManager");
  auto* ads = obj->AddComponent<AdManager>();
  EXPECT_EQ(AdManager::instance.get(), ads);
  LogCapture log;
  ads->RunActions(AdManager::PageType::LF, 7, 0);
  ads->FacebookShare(0);
  ads->ShowToast("hello");
  EXPECT_EQ(log.Count("----- RunActions pageType=LF level 7 score 0"), 1);
  EXPECT_EQ(log.Count("not built yet"), 3);
  GameObject::Destroy(obj);
  Frames(1);
  EXPECT_EQ(AdManager::instance.get(), nullptr);
}

TEST_F(AdManagerTest, VideoEndReachesTheLatestCallbackOnce) {
  auto* ads = GameObject::Create("AdManager")->AddComponent<AdManager>();
  std::vector<std::string> calls;
  ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("first ") + (r ? "true" : "false")); });
  ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("second ") + (r ? "true" : "false")); });
  ads->VideoWatchedSuccessfully(false);
  ads->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls, std::vector<std::string>{"second false"});
  // A callback that asks for another video keeps the new one waiting.
  ads->ShowRewardVideoWithCallback([&](bool) {
    ads->ShowRewardVideoWithCallback([&](bool r) { calls.push_back(std::string("again ") + (r ? "true" : "false")); });
  });
  ads->VideoWatchedSuccessfully(true);
  ads->VideoWatchedSuccessfully(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"second false", "again true"}));
}

}  // namespace
}  // namespace vt
