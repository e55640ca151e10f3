/*
 * Builds the menu's shared pieces by laying coloured pictures and text over canvas rectangles. The
 * button builders start from a rounded card, add the Button component, let DressButton set the
 * tints, and then place the icon and label as children on top. Child rectangles are given in
 * canvas coordinates, not relative to the parent, which is why the parent's x and y are added back
 * in throughout.
 */
#include "scenes/menu_widgets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "menu/menu_links.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "race_pages/page_widgets.h"
#include "scenes/page_effects.h"

namespace vt::menu_widgets {
namespace {

// Brightening is capped at 1 per channel and alpha is kept: kGold's red of 1 stays 1 at a factor
// of 1.12, while its blue goes from 0.22 to about 0.25.
Color Scaled(Color c, float f) { return {std::min(c.r * f, 1.f), std::min(c.g * f, 1.f), std::min(c.b * f, 1.f), c.a}; }

// Rounds to whole pixels and never goes below 1, so a very thin rectangle still asks for a picture
// with a size.
int Px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

GameObject* Card(const std::string& name, GameObject* parent, const Rect& rect, Color color, int radius) {
  GameObject* o = UI::CreateRect(name, parent, rect);
  auto* img = o->AddComponent<Image>();
  // The corner radius is held to half the height. The title ribbon, 70 high with radius 35,
  // therefore gets fully round ends, and a lower card cannot ask for corners that overlap.
  img->picture = menu_icons::Rounded(Px(rect.width), Px(rect.height), std::min(radius, Px(rect.height / 2)));
  img->color = color;
  return o;
}

GameObject* Fill(const std::string& name, GameObject* parent, const Rect& rect, Color color) {
  return page_widgets::Panel(name, parent, rect, color);
}

Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color, TextAnchor alignment, bool bold) {
  return page_widgets::Label(name, parent, rect, text, fontSize, color, alignment, bold);
}

Image* PictureImage(const std::string& name, GameObject* parent, const Rect& rect, PicturePtr picture, Color color) {
  auto* img = UI::CreateRect(name, parent, rect)->AddComponent<Image>();
  img->picture = std::move(picture);
  img->color = color;
  img->raycastTarget = false;
  img->preserveAspect = true;
  return img;
}

// With the graphic at 1.12 times the colour, the normal tint of 0.88 gives about 0.99 of it, and
// hovering shows the full 1.12. A button without a graphic is left as it was.
void DressButton(Button& button, Color color) {
  Image* graphic = button.graphic();
  if (!graphic) return;
  // The tint multiplies the graphic's colour: normal is a little below full,
  // so hovering can brighten it.
  graphic->color = Scaled(color, 1.12f);
  button.colors.normalColor = {0.88f, 0.88f, 0.88f, 1};
  button.colors.highlightedColor = Color::White();
  button.colors.pressedColor = {0.62f, 0.62f, 0.62f, 1};
  button.colors.disabledColor = {0.45f, 0.45f, 0.45f, 0.7f};
}

std::function<void()> WithClick(std::function<void()> action) {
  // An empty action is allowed: the press then just makes the sound.
  return [action = std::move(action)] {
    menu_links::ButtonSound();
    if (action) action();
  };
}

Button* BigButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                  std::optional<Icon> icon, Color color, std::function<void()> onClick, int fontSize) {
  GameObject* o = Card(name, parent, rect, color, 26);
  auto* b = o->AddComponent<Button>();
  DressButton(*b, color);
  // The action is attached as given, without a click sound; callers who want one pass it through
  // WithClick or Bind.
  b->onClick.AddListener(std::move(onClick));
  Rect text = rect;
  if (icon) {
    // The icon keeps 12 units above and below, up to 72: a button 90 high gets 66. The label
    // starts 8 units after the icon and ends 14 before the right edge.
    const float s = std::min(rect.height - 24, 72.f);
    PictureImage("Icon", o, {rect.x + 22, rect.y + (rect.height - s) / 2, s, s}, menu_icons::Get(*icon));
    text = {rect.x + 30 + s, rect.y, rect.width - 44 - s, rect.height};
  }
  Label("Text", o, text, label, fontSize, kWhite, icon ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter, true);
  return b;
}

Button* IconButton(const std::string& name, GameObject* parent, const Rect& rect, Icon icon, Color color,
                   std::function<void()> onClick) {
  GameObject* o = Card(name, parent, rect, color, 20);
  auto* b = o->AddComponent<Button>();
  DressButton(*b, color);
  b->onClick.AddListener(std::move(onClick));
  // A fifth of the width is left free on each side, so a 100-wide square button has a 60-unit
  // icon.
  const float pad = rect.width * 0.2f;
  PictureImage("Icon", o, {rect.x + pad, rect.y + pad, rect.width - 2 * pad, rect.height - 2 * pad},
               menu_icons::Get(icon));
  return b;
}

Text* Title(GameObject* page, const std::string& text) {
  GameObject* ribbon = Card("TitleRibbon", page, {390, 96, 500, 70}, kInk, 35);
  ribbon->GetComponent<Image>()->raycastTarget = false;
  Text* title = Label("Title", ribbon, {390, 96, 500, 70}, text, 40, kGold);
  // After its label: a page built shown starts the drop at once, and a child
  // placed after that would be placed on the moved ribbon.
  scenes::page_effects::DropIn(ribbon);
  return title;
}

GameObject* PageRoot(const std::string& name, GameObject* parent) {
  return UI::CreateRect(name, parent, {0, 0, 1280, 720});
}

}  // namespace vt::menu_widgets
