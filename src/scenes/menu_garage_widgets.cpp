/*
 * Builds picture buttons and dimmed popups out of the shared menu widgets, and restarts a popup
 * card's spring whenever the card is enabled.
 */
#include "scenes/menu_garage_widgets.h"

#include <algorithm>
#include <utility>

#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/menu_widgets.h"

namespace vt::scenes::garage_widgets {

using namespace menu_widgets;

Button* PictureButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label,
                      PicturePtr picture, Color color, std::function<void()> onClick, int fontSize) {
  GameObject* o = Card(name, parent, rect, color, 26);
  auto* b = o->AddComponent<Button>();
  DressButton(*b, color);
  b->onClick.AddListener(WithClick(std::move(onClick)));
  // A 96 high button gets the full 72 icon, an 80 high one gets 56. The label then starts 8 past
  // the icon.
  const float s = std::min(rect.height - 24, 72.f);
  const Rect at = label.empty() ? Rect{rect.center().x - s / 2, rect.y + (rect.height - s) / 2, s, s}
                                : Rect{rect.x + 22, rect.y + (rect.height - s) / 2, s, s};
  PictureImage("Icon", o, at, std::move(picture));
  if (!label.empty())
    Label("Text", o, {rect.x + 30 + s, rect.y, rect.width - 44 - s, rect.height}, label, fontSize, kWhite,
          TextAnchor::MiddleLeft);
  return b;
}

GameObject* Popup(const std::string& name, GameObject* parent, const Rect& rect, GameObject*& card) {
  GameObject* popup = Fill(name, parent, {0, 0, 1280, 720}, kDim);
  card = Card("Box", popup, rect, kPopup, 30);
  // Hidden first: the card must be at its full size while its content is placed on it.
  popup->SetActive(false);
  // Added while the popup is inactive, so the first spring waits until it is shown.
  card->AddComponent<SpringIn>();
  return popup;
}

void SpringIn::OnEnable() {
  // A card hidden in mid-spring keeps a partial scale. Stopping the old tween and resetting to 1
  // gives ScaleFrom the full size to end at.
  Tween::Stop(gameObject());
  gameObject()->transform().setLocalScale(Vec3(1));
  Tween::ScaleFrom(gameObject(),
                   {.x = 0.6f, .y = 0.6f, .time = 0.45f, .easeType = EaseType::spring, .ignoreTimeScale = true});
}

}  // namespace vt::scenes::garage_widgets
