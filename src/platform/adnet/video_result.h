#pragma once
// How a rewarded video ended, as the ad network reports it to the game.
#include <optional>
#include <string_view>

namespace vt {

enum class VideoResult {
  Finished,  // watched to the end: the reward is due
  Skipped,   // closed early by the player
  Failed,    // could not be shown
};

// "Finished", "Skipped" or "Failed": the names game code compares against.
const char* VideoResultName(VideoResult result);
// The inverse of VideoResultName, any letter case ("finished", "SKIPPED");
// nullopt for any other text.
std::optional<VideoResult> ParseVideoResult(std::string_view name);

}  // namespace vt
