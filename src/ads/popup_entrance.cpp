/*
 * Gives the popups their shared entrance tweens, back key handling and null-tolerant show and hide
 * helpers.
 */
#include "ads/popup_entrance.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/tween/tween.h"

namespace vt {

void PopupEntrance(GameObject* page, GameObject* popUp) {
  if (page) page->SetActive(true);
  if (!popUp) return;
  // MoveFrom ends at the position the box has when it starts. An entrance cut short would leave
  // the box off its place, so the old tween is stopped and the position reset first.
  Tween::Stop(popUp);
  popUp->transform().setLocalPosition(Vec3(0));
  // Real time, so a popup over a paused race still comes in.
  Tween::MoveFrom(popUp,
                  {.y = 1000, .time = 0.4f, .easeType = EaseType::spring, .isLocal = true, .ignoreTimeScale = true});
}

void GrowInLater(GameObject* button, float time, float delay) {
  if (!button) return;
  Tween::Stop(button);
  // Same reason as for the position: the tween grows back to the scale found here.
  button->transform().setLocalScale(Vec3(1));
  Tween::ScaleFrom(
      button, {.x = 0, .y = 0, .time = time, .delay = delay, .easeType = EaseType::spring, .ignoreTimeScale = true});
}

bool TakeBackKey() {
  Engine* engine = Engine::Current();
  InputSystem* in = engine ? engine->Get<InputSystem>() : nullptr;
  if (!in || !in->GetKeyDown(KeyCode::Escape)) return false;
  in->TakeKeyDown(KeyCode::Escape);
  return true;
}

void SetShown(const Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.get()) o->SetActive(on);
}

bool IsShown(const Ref<GameObject>& obj) {
  const GameObject* o = obj.get();
  // An object that is active itself but sits under a hidden parent counts as not shown.
  return o && o->activeInHierarchy();
}

}  // namespace vt
