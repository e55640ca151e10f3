#pragma once
// The people of the game, drawn by code: the profile pictures the player
// chooses from (the profile page, the player's card of the opponent page) and
// the opponents' pictures (the opponent page's shuffle strip). Each is a
// round badge with a face, named "profile_<n>" or "opponent_<n>" (n from 1),
// made once per program and shared.
#include <vector>

#include "platform/core/picture.h"

namespace vt::content {

inline constexpr int kProfilePictureCount = 8;
inline constexpr int kOpponentPictureCount = 5;
inline constexpr int kPortraitSize = 160;  // pixels, square

// `index` counts from 0 (as SelectProfile::SelectPicNum); out of range gives
// the nearest picture.
PicturePtr ProfilePicture(int index);
PicturePtr OpponentPicture(int index);
// Every picture of a kind, in order.
std::vector<PicturePtr> ProfilePictures();
std::vector<PicturePtr> OpponentPictures();

}  // namespace vt::content
