#pragma once
// A star-rating popup: four or five stars send the player to the game's page
// in the store, fewer show the feedback panel.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class starControl : public Component {
 public:
  std::vector<Ref<GameObject>> starObj;  // the lit stars, in order
  Ref<GameObject> FeedBack;
  Ref<GameObject> khung;  // the stars' frame
  Ref<GameObject> Par;    // the popup's root

  // Lights stars 0..index (index counts from 0); above 2, the store page.
  void clickStar(int index);
  void ClosePopUp();

  // Every star starts unlit.
  void Start() override;
};

}  // namespace vt
