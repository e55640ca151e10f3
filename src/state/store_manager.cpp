/*
 * Keeps the coin balance and the level progress keys in the preference store and holds no copy of
 * its own. Adding coins goes through the read that seeds the level keys, while a deduction reads
 * the balance directly and seeds nothing.
 */
#include "state/store_manager.h"

#include "platform/prefs/player_prefs.h"
#include "platform/prefs/saturating.h"

namespace vt {

void StoreManager::init() {
  if (!PlayerPrefs::HasKey(LEVELS_UNLOCK)) PlayerPrefs::SetInt(LEVELS_UNLOCK, 1);
  if (!PlayerPrefs::HasKey(LEVELS_UNLOCK_MULTIPLAYER)) PlayerPrefs::SetInt(LEVELS_UNLOCK_MULTIPLAYER, 1);
}

int StoreManager::GET_COINS() {
  init();
  return PlayerPrefs::GetInt(pref_key::money, 1);
}

void StoreManager::SET_COINS(int coins) { PlayerPrefs::SetInt(pref_key::money, coins); }

void StoreManager::ADDCOINS(int coins) { SET_COINS(SaturatingAdd(GET_COINS(), coins)); }

bool StoreManager::CHECK_AND_DEDUCTCOINS(int coins) {
  const int balance = PlayerPrefs::GetInt(pref_key::money, 0);
  // A balance equal to the price passes and leaves 0.
  if (balance < coins) return false;
  // A negative price would add; the sum stops at the limit rather than wrap.
  SET_COINS(SaturatingSub(balance, coins));
  return true;
}

}  // namespace vt
