#pragma once
// The coin wallet (the integer under "money") and the names of the level
// progress keys. Every operation acts on the preference store at once.
#include "state/pref_keys.h"

namespace vt {

class StoreManager {
 public:
  static constexpr const char* LEVELS_UNLOCK = pref_key::LEVELSUNLOCK;
  static constexpr const char* LEVELS_UNLOCK_MULTIPLAYER = pref_key::LEVELS_UNLOCK_MULTIPLAYER;
  static constexpr const char* ISPLAYING_SOUND = pref_key::IsPlayingSound;

  // Seeds "LEVELSUNLOCK" = 1, then "LEVELS_UNLOCK_MULTIPLAYER" = 1, each only when absent.
  static void init();
  // Runs init, then returns the balance, or 1 when "money" is absent.
  static int GET_COINS();
  // Writes the balance as given, negative included.
  static void SET_COINS(int coins);
  // SET_COINS(GET_COINS() + coins), the sum stopping at the 32-bit limits.
  static void ADDCOINS(int coins);
  // Takes `coins` from the balance (0 when absent) when it holds at least that
  // much and returns true; otherwise changes nothing and returns false.
  static bool CHECK_AND_DEDUCTCOINS(int coins);
};

}  // namespace vt
