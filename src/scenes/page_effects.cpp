/*
 * Attaches ready-made effect components to objects that are already built, and hands the object
 * back so the calls can be nested in a builder's expression. The effects run in those components,
 * not here.
 */
#include "scenes/page_effects.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/scene_effects.h"

namespace vt::scenes::page_effects {

GameObject* FadeIn(GameObject* graphic) {
  // The fade's target is read from the present colour, so set the colour before calling. An image
  // wins over a text, and an object with neither fades to 1.
  float alpha = 1;
  if (auto* img = graphic->GetComponent<Image>())
    alpha = img->color.a;
  else if (auto* text = graphic->GetComponent<Text>())
    alpha = text->color.a;
  auto* fade = graphic->AddComponent<FadeEffectHandler>();
  fade->_fademode = eFADE_MODE::FadeIn;
  fade->fadeAmount = alpha;
  fade->fadeTime = kFadeTime;
  return graphic;
}

GameObject* DropIn(GameObject* object) {
  auto* slide = object->AddComponent<MoveEffectHandler>();
  slide->_moveMode = eMOVE_MODE::Up;
  slide->moveTime = kDropTime;
  return object;
}

Text* DropIn(Text* label) {
  DropIn(label->gameObject());
  return label;
}

GameObject* SpinCoin(GameObject* coin) {
  auto* spin = coin->AddComponent<Rotate>();
  spin->yRotation = kCoinDegreesPerSecond;
  return coin;
}

}  // namespace vt::scenes::page_effects
