#pragma once
// Addresses the ad layer opens for the player: the more-games links, the
// house-ad link and the share link from the configuration, and the makers'
// social pages from the settings. Every one goes through the engine's safe
// opener, which takes web and store addresses only.
#include <string>
#include <string_view>

namespace vt {

// Opens `url` through the engine's safe opener; a refused address writes a
// log line naming `what` ("more-games link 2", "share link") and returns false.
bool OpenAdLink(const std::string& url, std::string_view what);

}  // namespace vt
