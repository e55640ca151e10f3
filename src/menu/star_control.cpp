/*
 * Lights the clicked star and those before it, then closes the popup for the store page or swaps
 * the star frame for the feedback panel.
 */
#include "menu/star_control.h"

#include "platform/core/game_object.h"
#include "startup/sdk_control.h"

namespace vt {

void starControl::Start() {
  for (const Ref<GameObject>& star : starObj)
    if (GameObject* s = star.get()) s->SetActive(false);
}

void starControl::clickStar(int index) {
  // Sets every star, not just the new ones, so a click on index 1 after index 2 turns the third
  // star off again.
  for (int i = 0; i < static_cast<int>(starObj.size()); ++i)
    if (GameObject* s = starObj[static_cast<size_t>(i)].get()) s->SetActive(i <= index);
  if (index > 2) {
    ClosePopUp();
    SDKControl().RateGame();
    return;
  }
  if (GameObject* f = FeedBack.get()) f->SetActive(true);
  if (GameObject* k = khung.get()) k->SetActive(false);
}

void starControl::ClosePopUp() {
  if (GameObject* p = Par.get()) GameObject::Destroy(p);
}

}  // namespace vt
