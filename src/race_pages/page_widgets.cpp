/*
 * Builds small interface pieces in code for pages to assemble. Panel is the base: LabelButton and
 * Gauge start from it and add their own parts, and callers get back the component they are likely
 * to change later.
 */
#include "race_pages/page_widgets.h"

#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"

namespace vt::page_widgets {

GameObject* Panel(const std::string& name, GameObject* parent, const Rect& rect, Color color) {
  GameObject* o = UI::CreateRect(name, parent, rect);
  o->AddComponent<Image>()->color = color;
  return o;
}

Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color, TextAnchor alignment, bool bold) {
  GameObject* o = UI::CreateRect(name, parent, rect);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  t->wrap = true;
  return t;
}

Button* LabelButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                    Color color, std::function<void()> onClick) {
  GameObject* o = Panel(name, parent, rect, color);
  auto* b = o->AddComponent<Button>();
  // The button's graphic is the image that Panel has just added, so Panel must come first.
  b->targetGraphic = o->GetComponent<Image>();
  b->onClick.AddListener(std::move(onClick));
  // The text covers the button's whole rect; buttons at least 70 high get font size 30, lower ones
  // 24.
  Label("Text", o, rect, label, rect.height >= 70 ? 30 : 24, kLight, TextAnchor::MiddleCenter, true);
  return b;
}

Image* Gauge(const std::string& name, GameObject* parent, const Rect& rect, Color fill) {
  GameObject* track = Panel(name, parent, rect, {0.05f, 0.06f, 0.09f, 1});
  // Neither part of the gauge takes pointer input, so it does not block controls beneath it.
  track->GetComponent<Image>()->raycastTarget = false;
  // A margin of 4 on each side: a 200 by 30 track holds a 192 by 22 fill.
  const Rect inner{rect.x + 4, rect.y + 4, rect.width - 8, rect.height - 8};
  GameObject* fillObj = UI::CreateRect("Fill", track, inner);
  auto* img = fillObj->AddComponent<Image>();
  img->color = fill;
  img->raycastTarget = false;
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->fillOrigin = 0;
  // Starts full; the caller moves the bar through the returned image.
  img->setFillAmount(1);
  return img;
}

}  // namespace vt::page_widgets
