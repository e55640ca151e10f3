#include "scenes/menu_garage_widgets.h"

#include <utility>

#include "content/garage_pictures.h"
#include "menu/sound_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"

namespace vt::scenes::garage_widgets {

Image* Card(const std::string& name, GameObject* parent, const Rect& rect, Color color) {
  auto* img = UI::CreateRect(name, parent, rect)->AddComponent<Image>();
  img->picture = content::garage_pictures::RoundedFace(color);
  return img;
}

Image* Picture(const std::string& name, GameObject* parent, const Rect& rect, PicturePtr picture) {
  auto* img = UI::CreateRect(name, parent, rect)->AddComponent<Image>();
  img->picture = std::move(picture);
  img->preserveAspect = true;
  img->raycastTarget = false;
  return img;
}

Text* Label(const std::string& name, GameObject* parent, const Rect& rect, const std::string& text, int fontSize,
            Color color, TextAnchor alignment, bool bold) {
  auto* t = UI::CreateRect(name, parent, rect)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->bold = bold;
  t->wrap = true;
  return t;
}

Button* FaceButton(const std::string& name, GameObject* parent, const Rect& rect, const std::string& label, Color color,
                   std::function<void()> onClick, PicturePtr icon, int fontSize) {
  Image* face = Card(name, parent, rect, color);
  auto* b = face->gameObject()->AddComponent<Button>();
  b->targetGraphic = face;
  b->colors.normalColor = Color::FromRgba8(228, 228, 228);
  b->colors.highlightedColor = Color::White();
  b->colors.pressedColor = Color::FromRgba8(165, 165, 165);
  b->colors.disabledColor = Color::FromRgba8(150, 150, 150, 150);
  b->onClick.AddListener([] {
    if (SoundManager* s = SoundManager::staticscript_soundMgr.get()) s->ButtonSound();
  });
  b->onClick.AddListener(std::move(onClick));
  Rect text = rect;
  if (icon) {
    const float side = rect.height * 0.7f;
    const Rect at{rect.x + rect.height * 0.2f, rect.y + rect.height * 0.15f, side, side};
    Picture("Icon", face->gameObject(), label.empty() ? Rect{rect.center().x - side / 2, at.y, side, side} : at, icon);
    text.x += rect.height * 0.8f;
    text.width -= rect.height * 0.9f;
  }
  if (!label.empty()) {
    const int size = fontSize > 0 ? fontSize : rect.height >= 80 ? 32 : 26;
    Label("Text", face->gameObject(), text, label, size);
  }
  return b;
}

GameObject* Popup(const std::string& name, GameObject* parent, const Rect& card, GameObject** cardOut) {
  GameObject* popup = UI::CreateRect(name, parent, {0, 0, 1280, 720});
  popup->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  Image* box = Card("Box", popup, card, kCard);
  box->gameObject()->AddComponent<SpringIn>();
  if (cardOut) *cardOut = box->gameObject();
  popup->SetActive(false);
  return popup;
}

void SpringIn::OnEnable() {
  Tween::Stop(gameObject());
  gameObject()->transform().setLocalScale(Vec3(1));
  Tween::ScaleFrom(gameObject(),
                   {.x = 0.6f, .y = 0.6f, .time = 0.45f, .easeType = EaseType::spring, .ignoreTimeScale = true});
}

}  // namespace vt::scenes::garage_widgets
