#pragma once
// What the engagement popups share: their entrance (the box springs in from
// below), a button that grows in late, and the back key, which the popup on
// screen takes before the page behind it sees it.
#include "platform/core/ref.h"

namespace vt {

class GameObject;

// Popups run before the pages and the menu, so a back press closes the popup
// and nothing else.
inline constexpr int kPopupExecutionOrder = -150;

// Shows `page`, puts `popUp` at local (0, 0, 0) and moves it in from local
// y 1000 over 0.4 s with spring easing.
void PopupEntrance(GameObject* page, GameObject* popUp);
// Sets `button` to scale 1 and scales it in from x 0, y 0 over `time` s after
// `delay` s, spring easing.
void GrowInLater(GameObject* button, float time, float delay);
// True, once, when the back key (Escape, or B on the pad) went down this
// frame; the press is taken, so no later component of the frame sees it.
bool TakeBackKey();
// The object is shown in the hierarchy.
bool IsShown(const Ref<GameObject>& obj);
// Shows or hides the object; nothing when it is gone.
void SetShown(const Ref<GameObject>& obj, bool on);

}  // namespace vt
