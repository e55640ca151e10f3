/*
 * Plays through the garage shop: browsing, buying, equipping and the video reward, then reloads it
 * from damaged or out-of-range preferences. Three kinds of item share one flow, numbered 1 for
 * buses, 2 for steering wheels and 3 for pedals. Browsed item, equipped item and balance are
 * separate integer preferences, while ownership is one JSON document, and the page reads them when
 * it is built. Tests therefore write preferences first and call Open for a new visit, or change
 * them on the open page and let the next click or call pick them up.
 */
#include "menu/store_manager1.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "content/garage_prices.h"
#include "garage_pages_fixture.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/log.h"
#include "platform/net/network.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

// Kinds other than 1 and 2 fall through to the pedals tab, as they do in Items below.
const char* TabName(int kind) {
  return kind == 1 ? "pn_shop/Tab_BUS" : kind == 2 ? "pn_shop/Tab_WHEEL" : "pn_shop/Tab_PEDALS";
}

class GarageTest : public test::GaragePagesFixture {
 protected:
  // The garage as the player meets it: the panel shown.
  StoreManager1& Open() {
    // Build destroys the pages of an earlier visit, so a StoreManager1 reference taken before must
    // not be used after this call.
    Build();
    pages_.pn_shop->SetActive(true);
    return *pages_.store;
  }
  // The odd default makes an absent key stand out: it cannot pass for a stored 0 or 1.
  static int Pref(const char* key) { return PlayerPrefs::GetInt(key, -12345); }
  std::string Label(const std::string& path) const { return Find(path)->GetComponent<Text>()->text; }
  // The one display object of a kind that is shown (0: none, -1: more than one).
  static int ShownItem(const std::vector<Ref<GameObject>>& items) {
    // Holds the number of the shown item, counted from 1, and turns to -1 at a second one. With
    // items 1 and 3 shown it goes 0, 1, -1, and a further one leaves it at -1.
    int shown = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->activeSelf()) shown = shown ? -1 : static_cast<int>(i) + 1;
    return shown;
  }
  const std::vector<Ref<GameObject>>& Items(int kind) const {
    StoreManager1& g = *pages_.store;
    return kind == 1 ? g.bus : kind == 2 ? g.steeringWheel : g.pedal;
  }
};

TEST_F(GarageTest, FirstStartSeedsTheStoreAndShowsTheEquippedFirstBus) {
  StoreManager1& g = Open();
  EXPECT_EQ(Pref(pref_key::money), 500);
  for (const char* key :
       {pref_key::tab_store, pref_key::select_bus, pref_key::select_steeringWheel, pref_key::select_pedal,
        pref_key::bus_curent, pref_key::steeringWheel_curent, pref_key::pedal_curent})
    EXPECT_EQ(Pref(key), 1) << key;
  // A first visit leaves the ownership document unwritten; the purchase test below shows that it
  // appears with the first press on Buy.
  EXPECT_FALSE(PlayerPrefs::HasKey(pref_key::data_store));
  // The yellow picture marks the open tab and the green one a closed tab.
  EXPECT_EQ(g.img_bus->picture, g.btn_yelow);
  EXPECT_EQ(g.img_pedal->picture, g.btn_green);
  EXPECT_TRUE(g.list_bus->activeSelf());
  EXPECT_FALSE(g.list_pedal->activeSelf());
  EXPECT_EQ(ShownItem(g.bus), 1);
  // Owned and equipped: neither buy nor select.
  EXPECT_FALSE(g.btn_buy->activeSelf());
  EXPECT_FALSE(g.btnTaptoselect->activeSelf());
  EXPECT_EQ(g.txt_monney->text, "500");
  EXPECT_EQ(Label("pn_shop/btn_buy/txt_buy"), "$0");
}

TEST_F(GarageTest, BrowsingWrapsAroundEachKindAndNeverEquips) {
  struct Case {
    int kind;
    const char* key;
    int from;
    const char* button;
    int to;
  };
  const Case cases[] = {
      {1, pref_key::select_bus, 11, "Right", 1},          {1, pref_key::select_bus, 1, "Left", 11},
      {1, pref_key::select_bus, 5, "Right", 6},           {2, pref_key::select_steeringWheel, 10, "Right", 1},
      {2, pref_key::select_steeringWheel, 1, "Left", 10}, {3, pref_key::select_pedal, 1, "Left", 5},
      {3, pref_key::select_pedal, 5, "Right", 1},
  };
  StoreManager1& g = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.button + " from " + std::to_string(c.from));
    // The starting item is written while the page is open, and the tab click that follows makes
    // the page work from it. Right from bus 11 must then give 1, and Left from 1 must give 11.
    PlayerPrefs::SetInt(c.key, c.from);
    ASSERT_EQ(Click(TabName(c.kind)), "");
    ASSERT_EQ(Click(std::string("pn_shop/") + c.button), "");
    EXPECT_EQ(Pref(c.key), c.to);
    EXPECT_EQ(ShownItem(Items(c.kind)), c.to);
    EXPECT_EQ(Label("pn_shop/btn_buy/txt_buy"), "$" + std::to_string(g.Price(c.kind, c.to)));
  }
  EXPECT_EQ(Pref(pref_key::bus_curent), 1);
  EXPECT_EQ(Pref(pref_key::steeringWheel_curent), 1);
  EXPECT_EQ(Pref(pref_key::pedal_curent), 1);
  // Each kind kept its own browsed item across the tab switches.
  ASSERT_EQ(Click(TabName(1)), "");
  // The last bus row went from 5 to 6, and the later rows touched only wheels and pedals. Changing
  // the order of the bus rows changes the number expected here.
  EXPECT_EQ(ShownItem(g.bus), 6);
}

TEST_F(GarageTest, BuyingWithExactlyThePriceOrOneCoinShort) {
  StoreManager1& g = Open();
  ASSERT_EQ(Click(TabName(2)), "");
  ASSERT_EQ(Click("pn_shop/Right"), "");  // steering wheel 2
  // The price is taken from the page, not written out, so the test holds for another price table
  // as long as wheel 2 costs something.
  const int price = g.Price(2, 2);
  ASSERT_GT(price, 0);

  // One coin short: the not-enough-coins panel, nothing charged, the document still written.
  PlayerPrefs::SetInt(pref_key::money, price - 1);
  ASSERT_EQ(Click("pn_shop/btn_buy"), "");
  EXPECT_TRUE(Shown("pn_shop/pn_video"));
  EXPECT_EQ(Pref(pref_key::money), price - 1);
  // Compared as exact text, so key order, spacing and the lengths of 11, 10 and 5 flags are all
  // part of the stored format. A refused purchase writes the starting state, with the first item
  // of each kind owned.
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::data_store),
            R"({"bus":[true,false,false,false,false,false,false,false,false,false,false],)"
            R"("steeringWheel":[true,false,false,false,false,false,false,false,false,false],)"
            R"("pedal":[true,false,false,false,false]})");
  ASSERT_EQ(Click("pn_shop/pn_video/Box/Close"), "");
  EXPECT_FALSE(Shown("pn_shop/pn_video"));

  // Exactly the price: 0 left, owned, not equipped yet.
  PlayerPrefs::SetInt(pref_key::money, price);
  ASSERT_EQ(Click("pn_shop/btn_buy"), "");
  EXPECT_EQ(Pref(pref_key::money), 0);
  EXPECT_FALSE(Shown("pn_shop/pn_video"));
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::data_store),
            R"({"bus":[true,false,false,false,false,false,false,false,false,false,false],)"
            R"("steeringWheel":[true,true,false,false,false,false,false,false,false,false],)"
            R"("pedal":[true,false,false,false,false]})");
  EXPECT_FALSE(g.btn_buy->activeSelf());
  // Buying changes ownership and balance only. The equipped wheel stays 1 until the select button
  // is pressed.
  EXPECT_EQ(Pref(pref_key::steeringWheel_curent), 1);
  EXPECT_EQ(g.txt_monney->text, "0");

  // Select equips it and hides itself; a new visit reads the purchase back.
  ASSERT_EQ(Click("pn_shop/btnTaptoselect"), "");
  EXPECT_EQ(Pref(pref_key::steeringWheel_curent), 2);
  EXPECT_FALSE(g.btnTaptoselect->activeSelf());
  StoreManager1& again = Open();
  EXPECT_TRUE(again.Owned(2, 2));
  EXPECT_FALSE(again.Owned(2, 3));
}

TEST_F(GarageTest, AStoredBalanceAtTheLimitsNeverWraps) {
  // Browse to the dearest bus, then try to pay with the lowest and the highest balance.
  StoreManager1& g = Open();
  // Buy goes by the stored item number, so the page need not be browsed to bus 11 first.
  PlayerPrefs::SetInt(pref_key::select_bus, 11);
  // Taking a price from INT_MIN would leave the range of int, so the balance has to be refused
  // before any subtraction. INT_MAX is the other end, where the full price must come off exactly.
  PlayerPrefs::SetInt(pref_key::money, INT_MIN);
  g.Buy();
  EXPECT_TRUE(Shown("pn_shop/pn_video"));
  EXPECT_EQ(Pref(pref_key::money), INT_MIN);
  PlayerPrefs::SetInt(pref_key::money, INT_MAX);
  g.Buy();
  EXPECT_EQ(Pref(pref_key::money), INT_MAX - g.Price(1, 11));
  // A second Buy of an owned item (from code: its button is hidden) pays nothing.
  g.Buy();
  EXPECT_EQ(Pref(pref_key::money), INT_MAX - g.Price(1, 11));
}

TEST_F(GarageTest, TheNotEnoughCoinsVideoPaysOneThousandWhenWatchedToTheEnd) {
  Network::Of(engine()).settings().reachable = true;
  VideoAdNetwork& videos = VideoAdNetwork::Of(engine());
  videos.Initialize("1234567");
  // The video lasts 1 second and the test waits 1.5, so it is over when the balance is read.
  videos.settings().duration = 1;
  StoreManager1& g = Open();
  for (VideoResult result : {VideoResult::Finished, VideoResult::Skipped}) {
    SCOPED_TRACE(VideoResultName(result));
    videos.settings().result = result;
    PlayerPrefs::SetInt(pref_key::money, 40);
    g.Load_Money();
    g.Open_video();
    ASSERT_EQ(Click("pn_shop/pn_video/Box/WatchVideo"), "");
    Seconds(1.5f);
    // Starting from 40 coins, a finished video gives 1040 and a skipped one leaves 40. The panel
    // stays open in both cases.
    EXPECT_EQ(Pref(pref_key::money), result == VideoResult::Finished ? 1040 : 40);
    EXPECT_EQ(g.txt_monney->text, std::to_string(Pref(pref_key::money)));
    EXPECT_TRUE(Shown("pn_shop/pn_video"));
  }
}

// Loads the shop from broken ownership documents and checks which flags survive. Text that does
// not parse, or is not an object, changes nothing. In an object that parses, the three kinds are
// judged separately, so a bad wheel list does not cost the player the buses.
TEST_F(GarageTest, HostileOwnershipDocumentsKeepTheTrustedFlags) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Builds a bus list of 200001 flags, one written first and 200000 added by the loop. The garage
  // must keep the first 11 and drop the others.
  const std::string longBus = "{\"bus\":[" + [] {
    std::string s = "true";
    for (int i = 0; i < 200000; ++i) s += ",true";
    return s;
  }() + "],\"steeringWheel\":[true],\"pedal\":[true]}";
  struct Case {
    std::string doc;
    bool bus2, wheel2, pedal2;  // the flags of item 2 afterwards
    const char* logged;
  };
  // A wrong element loses its own flag: with [true,1.5,true] bus 2 stays unowned. A short list
  // counts for the items it names, so two flags are enough to own item 2. The text in the last
  // column must appear in the log.
  const Case cases[] = {
      {"{\"bus\":[true,tr", false, false, false, "malformed"},
      {"null", false, false, false, "not a JSON object"},
      {deep, false, false, false, "malformed"},
      {"{" + std::string(100000, ' ') + "\"bus\":" + std::string(50000, '[') + "}", false, false, false, "malformed"},
      {R"({"bus":[true,true],"pedal":[true,true]})", true, false, true, "\"steeringWheel\" is missing"},
      {R"({"bus":[true,true],"steeringWheel":{"0":true},"pedal":[true,true]})", true, false, true, "not an array"},
      {R"({"bus":[true,1.5,true],"steeringWheel":[true,"yes"],"pedal":[true,true]})", false, false, true,
       "\"bus\" element 1"},
      {R"({"bus":[true,1e999]})", false, false, false, "malformed"},
      {R"({"bus":[true,true],"steeringWheel":[true,true],"pedal":[true,true]})", true, true, true, "holds 2 flags"},
      {longBus, true, false, false, "extra ones are dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.substr(0, 60));
    PlayerPrefs::SetString(pref_key::data_store, c.doc);
    // The round before moved to bus 2 with Right, so the browsed bus is set back; otherwise the
    // check for item 2 below would fail.
    PlayerPrefs::SetInt(pref_key::select_bus, 1);
    LogCapture log;
    StoreManager1& g = Open();
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(g.Owned(1, 1) && g.Owned(2, 1) && g.Owned(3, 1));
    EXPECT_EQ(g.Owned(1, 2), c.bus2);
    EXPECT_EQ(g.Owned(2, 2), c.wheel2);
    EXPECT_EQ(g.Owned(3, 2), c.pedal2);
    // The lists keep their full length whatever the document held, so an item number in range
    // stays a valid index.
    EXPECT_EQ(g.listdata.bus.size(), 11u);
    EXPECT_EQ(g.listdata.steeringWheel.size(), 10u);
    EXPECT_EQ(g.listdata.pedal.size(), 5u);
    // The page still works: browsing and a refused purchase.
    PlayerPrefs::SetInt(pref_key::money, 0);
    g.Right();
    g.Buy();
    EXPECT_EQ(ShownItem(g.bus), 2);
  }
}

TEST_F(GarageTest, StoredItemNumbersOutOfRangeShowItemOne) {
  // Bus numbers run from 1 to 11, so 0 and 12 lie just outside at either end, and the others are
  // far out.
  for (int bad : {-1, 0, 12, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(bad);
    PlayerPrefs::SetInt(pref_key::select_bus, bad);
    PlayerPrefs::SetInt(pref_key::select_pedal, bad);
    PlayerPrefs::SetInt(pref_key::bus_curent, bad);
    PlayerPrefs::SetInt(pref_key::tab_store, bad);
    // The capture must exist before Open, since the warnings are written while the page loads.
    LogCapture log;
    StoreManager1& g = Open();
    EXPECT_TRUE(log.Contains("\"select_bus\""));
    EXPECT_TRUE(log.Contains("\"bus_curent\""));
    EXPECT_TRUE(log.Contains("\"tab_store\""));
    // The browsed items and the tab are written back as 1, unlike the equipped bus checked below.
    EXPECT_EQ(Pref(pref_key::select_bus), 1);
    EXPECT_EQ(Pref(pref_key::select_pedal), 1);
    EXPECT_EQ(Pref(pref_key::tab_store), 1);
    // The equipped number is the player's: it stays stored, and shows as item 1 as the race uses it.
    EXPECT_EQ(Pref(pref_key::bus_curent), bad);
    EXPECT_EQ(ShownItem(g.bus), 1);
    EXPECT_TRUE(g.list_bus->activeSelf());
    EXPECT_FALSE(g.btnTaptoselect->activeSelf());
    EXPECT_EQ(Label("pn_shop/btn_buy/txt_buy"), "$0");
    // Left from the repaired 1 wraps to 11, which shows that browsing goes on from the corrected
    // number.
    ASSERT_EQ(Click("pn_shop/Left"), "");
    EXPECT_EQ(Pref(pref_key::select_bus), 11);
  }
}

TEST_F(GarageTest, PriceTableFreeFirstItemsRisingPricesAndCheckedEntries) {
  const Data_money m = content::LoadDataMoney();
  ASSERT_EQ(m.bus_money.size(), 11u);
  ASSERT_EQ(m.steeringWheel.size(), 10u);
  ASSERT_EQ(m.pedal.size(), 5u);
  for (const auto* prices : {&m.bus_money, &m.steeringWheel, &m.pedal}) {
    EXPECT_EQ(prices->front(), 0);
    // Starts at the second price and compares it with the one before, so two equal neighbours fail
    // as well as a falling pair.
    for (size_t i = 1; i < prices->size(); ++i) EXPECT_GT((*prices)[i], (*prices)[i - 1]);
  }
  // The last bus takes dozens of won races even at the top reward of 999 coins.
  EXPECT_GE(m.bus_money.back() / 999, 40);

  LogCapture log;
  // Seven bus prices are given for eleven places, twelve wheel prices for ten, and no pedal list
  // at all. The result must still have the full lengths, with unusable entries replaced one by
  // one.
  const Data_money bad = content::ParseDataMoney(
      R"({"bus_money":[0,-5,1e20,"x",99999999999999999999,7,123456789012],"steeringWheel":[0,1,2,3,4,5,6,7,8,9,10,11]})",
      "test");
  EXPECT_EQ(bad.bus_money.size(), 11u);
  // A negative price is raised to 0, while one that is too large but still a whole number is
  // lowered to kMaxPrice, as entry 6 shows.
  EXPECT_EQ(bad.bus_money[1], 0);
  // The built-in price checked here is 500 times the square of the index counted from 0, so entry
  // 2 gives 2000 and entry 4 gives 8000.
  EXPECT_EQ(bad.bus_money[2], 500 * 2 * 2);  // not a whole number: built in
  EXPECT_EQ(bad.bus_money[4], 500 * 4 * 4);  // past every integer type: read as a float, built in
  EXPECT_EQ(bad.bus_money[5], 7);
  EXPECT_EQ(bad.bus_money[6], content::kMaxPrice);
  // The document stops at entry 6, so this one comes from the built-in prices: 50000.
  EXPECT_EQ(bad.bus_money[10], 500 * 10 * 10);
  EXPECT_EQ(bad.steeringWheel.size(), 10u);
  EXPECT_EQ(bad.pedal.size(), 5u);
  EXPECT_TRUE(log.Contains("\"pedal\" is missing"));
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_TRUE(log.Contains("holds 12 prices"));
}

}  // namespace
}  // namespace vt
