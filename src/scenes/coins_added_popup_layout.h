#pragma once
// The coins-added popup's layout, on a canvas of its own above every page
// and below the ad overlay (a video asked for from the popup plays over it).
namespace vt {
class CoinsAddedPopUp;
class GameObject;
}  // namespace vt

namespace vt::scenes {

inline constexpr int kCoinsAddedSortingOrder = 40;

// Builds the popup under `parent` (an object kept across scene loads), hidden.
CoinsAddedPopUp* BuildCoinsAddedPopUp(GameObject* parent);

}  // namespace vt::scenes
