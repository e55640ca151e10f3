#pragma once
// Every preference key the game reads or writes, spelled once. Each constant
// is named after its key text; the comment gives the kind and what a read of
// the absent key gives (or who writes it first).
namespace vt::pref_key {

inline constexpr const char* money = "money";                // int; 0 (500 once the garage starts)
inline constexpr const char* LEVELSUNLOCK = "LEVELSUNLOCK";  // int 1-16; 1 after StoreManager::init
inline constexpr const char* LEVELS_UNLOCK_MULTIPLAYER = "LEVELS_UNLOCK_MULTIPLAYER";  // int; 1 after init
inline constexpr const char* bus_curent = "bus_curent";                      // int, 1-based; 1 from the garage
inline constexpr const char* steeringWheel_curent = "steeringWheel_curent";  // int, 1-based; 1 from the garage
inline constexpr const char* pedal_curent = "pedal_curent";                  // int, 1-based; 1 from the garage
inline constexpr const char* select_bus = "select_bus";                      // int, 1-based; 1 from the garage
inline constexpr const char* select_steeringWheel = "select_steeringWheel";  // int, 1-based; 1 from the garage
inline constexpr const char* select_pedal = "select_pedal";                  // int, 1-based; 1 from the garage
inline constexpr const char* tab_store = "tab_store";                        // int 1-3; 1 from the garage
inline constexpr const char* data_store = "data_store";                      // string, the ownership document; ""
inline constexpr const char* help = "help";                                  // int 0/1; 0
inline constexpr const char* count_level = "count_level";                    // int; 0
inline constexpr const char* TotalScore = "TotalScore";                      // int; 0
inline constexpr const char* PlayerName = "PlayerName";              // string; "PlayerName" from the profile page
inline constexpr const char* isFirstTime = "isFirstTime";            // string; presence only
inline constexpr const char* IsPlayingSound = "IsPlayingSound";      // string "true"/"false"; "true"
inline constexpr const char* EnableFullScreen = "EnableFullScreen";  // int 0/1; 0
inline constexpr const char* SessionCount = "SessionCount";          // int; 0
inline constexpr const char* IsGotWelcomeGift = "IsGotWelcomeGift";  // string; presence, "false"
inline constexpr const char* IsRated = "IsRated";                    // string; "false"
inline constexpr const char* IsFBShared = "IsFBShared";              // string; "false"
inline constexpr const char* FacebookUsed = "FacebookUsed";          // string; "false"
inline constexpr const char* YoutubeUsed = "YoutubeUsed";            // string; "false"
inline constexpr const char* TwitterUsed = "TwitterUsed";            // string; "false"
inline constexpr const char* InstagramUsed = "InstagramUsed";        // string; "false"
inline constexpr const char* ScocialBtnType = "ScocialBtnType";      // int; 0
inline constexpr const char* LastShownMGIndex = "LastShownMGIndex";  // int; -1
inline constexpr const char* IsGoogleAuthenticate = "IsGoogleAuthenticate";  // string; "false"
inline constexpr const char* firstTime = "firstTime";                        // string; presence only
inline constexpr const char* NotificationTime = "NotificationTime";          // string, date and time text; absent
inline constexpr const char* notification_data = "notification_data";        // string, JSON; ""

}  // namespace vt::pref_key
