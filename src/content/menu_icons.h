#pragma once
// The menu's icons, drawn by code: white shapes on a clear background, so an
// Image's colour tints them. Each picture is square and named "icon_<name>".
#include <string_view>

#include "platform/core/picture.h"

namespace vt::menu_icons {

enum class Icon {
  Flag,       // single player
  Stopwatch,  // time trial
  Versus,     // multiplayer: two drivers
  Bus,        // garage
  Gear,       // settings
  Lock,
  Star,
  ArrowLeft,
  ArrowRight,
  Back,
  Coin,
  Play,
  Medal,   // a stake
  Video,   // coins for a video
  Power,   // quit
  Globe,   // a web address
  Podium,  // the leaderboard
  Gift,    // the welcome gift
  Share,   // three joined dots
  // The social networks' marks, white on their network's colour.
  Facebook,
  Youtube,
  Twitter,
  Instagram,
};

// The icon at `size` pixels a side; the same picture for the same arguments.
PicturePtr Get(Icon icon, int size = 96);

// A more-games tile (an other game's icon): a coloured rounded square with a
// picture on it; `game` 0, 1 or 2.
PicturePtr GameTile(int game, int size = 128);

// A white rounded rectangle `width` x `height` with corners of `radius`
// pixels, a lighter band along its top and a darker one along its bottom;
// tinted by an Image's colour it is the menu's panels and buttons.
PicturePtr Rounded(int width, int height, int radius);

// A vertical gradient from `top` to `bottom` (RGBA 0-255), `width` x `height`.
PicturePtr Gradient(const char* name, int width, int height, const unsigned char top[4], const unsigned char bottom[4]);

}  // namespace vt::menu_icons
