#pragma once
// The in-race rate popup, shown by the race's outcome router instead of the
// level-complete page at the third won race. Five stars open the game's store
// page and route the win again, which then opens the level-complete page.
// Fewer stars offer a thank-you button that routes the win the same way,
// without the store page.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class GameObject;

class Pn_rateIG : public Component {
 public:
  // The lit star of each star button, first to fifth.
  Ref<GameObject> star1, star2, star3, star4, star5;
  // Shown once one to four stars are lit.
  Ref<GameObject> ThankYouBtn;

  // Light stars 1 to n and show the thank-you button.
  void click_1star();
  void click_2start();
  void click_3start();
  void click_4star();
  // Lights all five, opens the store page, routes the win again, hides the
  // popup and adds 1 to "count_level".
  void click_5star();
  // The thank-you button: routes the win again, hides the popup and adds 1
  // to "count_level", as five stars do.
  void click_thankyou();

  // Each showing of the popup is recorded in the page log.
  void OnEnable() override;

 private:
  void ShowStars(int n);
  void ShowLowRating(int n);
  // Routes the win again (the level-complete page), hides the popup, counts.
  void GoOn();
};

}  // namespace vt
