/*
 * Checks two small menu pieces: the coin label, which copies the stored balance into its text as
 * frames run, and the rating pop-up, which leads either to the store page or to a feedback panel.
 * The network object records opened addresses, so the tests can count them.
 */
#include "menu/small_pages.h"

#include <gtest/gtest.h>

#include "menu/star_control.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/java/java_bridge.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class SmallPagesTest : public test::EngineFixture {
 protected:
  SmallPagesTest() {
    engine().AddSubsystem<PrefStore>();
    engine().AddSubsystem<JavaBridge>(engine());
  }
};

TEST_F(SmallPagesTest, CoinLabelFollowsTheWalletAndShowsANegativeBalanceAsZero) {
  GameObject* o = GameObject::Create("Coins");
  auto* label = o->AddComponent<Text>();
  o->AddComponent<UpdateCoins>();
  Frames(1);
  EXPECT_EQ(label->text, "0");
  PlayerPrefs::SetInt("money", 2750);
  Frames(1);
  EXPECT_EQ(label->text, "2750");
  LogCapture log;
  PlayerPrefs::SetInt("money", -40);
  // The bad balance is read in two frames but logged once, so the warning is not repeated while
  // the value stays the same.
  Frames(2);
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(log.Count("\"money\" holds -40"), 1);
}

TEST_F(SmallPagesTest, FourOrFiveStarsOpenTheStorePageFewerShowTheFeedback) {
  // Indexes count from 0: index 1 is the second star and leads to the feedback, index 3 is the
  // fourth and leads to the store.
  for (int index : {1, 3}) {
    SCOPED_TRACE(index);
    Network::Of(engine()).ClearOpenedUrls();
    GameObject* par = GameObject::Create("RatePopUp");
    auto* stars = par->AddComponent<starControl>();
    for (int i = 0; i < 5; ++i) stars->starObj.push_back(GameObject::Create("Star", par));
    stars->FeedBack = GameObject::Create("FeedBack", par);
    stars->FeedBack->SetActive(false);
    stars->khung = GameObject::Create("khung", par);
    stars->Par = par;
    Frames(1);
    EXPECT_FALSE(stars->starObj[0]->activeSelf());
    stars->clickStar(index);
    EXPECT_TRUE(stars->starObj[static_cast<size_t>(index)]->activeSelf());
    EXPECT_FALSE(stars->starObj[static_cast<size_t>(index) + 1]->activeSelf());
    const bool toStore = index > 2;
    EXPECT_EQ(stars->FeedBack->activeSelf(), !toStore);
    // Destruction is pending until a frame runs, so the pop-up's children can still be read here.
    // The frame at the end of the round carries it out.
    EXPECT_EQ(par->destroyPending(), toStore);
    EXPECT_EQ(Network::Of(engine()).openedUrls().size(), toStore ? 1u : 0u);
    Frames(1);
  }
}

}  // namespace
}  // namespace vt
