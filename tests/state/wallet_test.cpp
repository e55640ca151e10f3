#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "platform/prefs/player_prefs.h"
#include "state/store_manager.h"
#include "state_fixture.h"

namespace vt {
namespace {

using WalletTest = test::StateFixture;

TEST_F(WalletTest, FirstLaunchBeforeTheGarageAddsToOne) {
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 0);  // what a coin label shows
  EXPECT_EQ(StoreManager::GET_COINS(), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("money"));  // reading does not seed the balance
  StoreManager::ADDCOINS(700);
  EXPECT_EQ(PlayerPrefs::GetInt("money"), 701);
  // GET_COINS seeded the level progress on the way.
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELSUNLOCK"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELS_UNLOCK_MULTIPLAYER"), 1);
}

TEST_F(WalletTest, GarageSeedThenRewardAndUncheckedSet) {
  PlayerPrefs::SetInt("money", 500);  // the garage's first start
  StoreManager::ADDCOINS(700);
  EXPECT_EQ(StoreManager::GET_COINS(), 1200);
  StoreManager::SET_COINS(-50);
  EXPECT_EQ(StoreManager::GET_COINS(), -50);
  StoreManager::SET_COINS(0);
  EXPECT_EQ(StoreManager::GET_COINS(), 0);  // a stored 0 is not an absent balance
}

TEST_F(WalletTest, AddCoinsStopsAtTheInt32Limits) {
  StoreManager::SET_COINS(INT_MAX - 10);
  StoreManager::ADDCOINS(1000);
  EXPECT_EQ(StoreManager::GET_COINS(), INT_MAX);
  StoreManager::ADDCOINS(INT_MAX);
  EXPECT_EQ(StoreManager::GET_COINS(), INT_MAX);
  StoreManager::SET_COINS(INT_MIN + 5);
  StoreManager::ADDCOINS(-100);
  EXPECT_EQ(StoreManager::GET_COINS(), INT_MIN);
}

TEST_F(WalletTest, CheckAndDeduct) {
  struct Case {
    std::optional<int> balance;  // nothing: "money" absent
    int coins;
    bool paid;
    std::optional<int> after;
  };
  const Case cases[] = {
      {500, 500, true, 0},           // exactly the price is enough
      {499, 500, false, 499},        // one short changes nothing
      {1200, 700, true, 500},        //
      {std::nullopt, 1, false, {}},  // absent reads 0 and stays absent
      {std::nullopt, 0, true, 0},    //
      {-10, -20, true, 10},          // a negative price adds
      {INT_MAX, -5, true, INT_MAX},  // ... and stops at the limit
      {-5, 0, false, -5},            // a negative balance cannot pay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "balance " << c.balance.value_or(-999) << " coins " << c.coins);
    PlayerPrefs::DeleteKey("money");
    if (c.balance) PlayerPrefs::SetInt("money", *c.balance);
    EXPECT_EQ(StoreManager::CHECK_AND_DEDUCTCOINS(c.coins), c.paid);
    EXPECT_EQ(PlayerPrefs::HasKey("money"), c.after.has_value());
    EXPECT_EQ(PlayerPrefs::GetInt("money", -999), c.after.value_or(-999));
  }
}

TEST_F(WalletTest, InitSeedsOnlyAbsentKeys) {
  PlayerPrefs::SetInt(StoreManager::LEVELS_UNLOCK, 7);
  StoreManager::init();
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELSUNLOCK"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELS_UNLOCK_MULTIPLAYER"), 1);
  PlayerPrefs::SetInt(StoreManager::LEVELS_UNLOCK_MULTIPLAYER, 3);
  StoreManager::init();
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELSUNLOCK"), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVELS_UNLOCK_MULTIPLAYER"), 3);
  EXPECT_STREQ(StoreManager::ISPLAYING_SOUND, "IsPlayingSound");
}

}  // namespace
}  // namespace vt
