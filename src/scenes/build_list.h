#pragma once
// The game's build list: index 0 the splash, 1 "Menu", 2 "Theme_1".
namespace vt::scenes {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kRaceScene = "Theme_1";

// Registers the three scenes with the current engine's scene manager.
void RegisterBuildList();

}  // namespace vt::scenes
