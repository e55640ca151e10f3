#pragma once
// The ad manager's popups and widgets, kept across scene loads: the welcome
// gift, the menu house ad, the rate and share popups with the rate popup's
// copier, the social buttons (shown by the main menu) and the more-games box
// (shown by the level complete page), each on a layer of its own so that it
// sits where a player meets it; and the row of social links for a page.
#include "platform/ui/ui_rect.h"

namespace vt {
class GameObject;
}  // namespace vt

namespace vt::scenes {

// Layers of the widgets and popups against the scenes' own canvases (the
// menu's pages 0, the race pages 10, the menu's exit popup 20).
inline constexpr int kSocialBtnsSortingOrder = -1;  // under the menu's pages, over its live view
inline constexpr int kMoreGamesSortingOrder = 15;   // over the level complete page
inline constexpr int kAdPopupsSortingOrder = 30;    // over every page

// Builds them once per process (nothing when they exist already).
void BuildAdPopups();

// A row of buttons with the social handlers: the four networks' pages, the
// share and the rate popup, across `row`.
void BuildSocialLinksRow(GameObject* parent, const Rect& row);

}  // namespace vt::scenes
