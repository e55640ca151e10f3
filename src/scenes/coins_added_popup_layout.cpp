/*
 * Assembles the reward popup's canvas, backdrop and card, then passes the parts to a
 * CoinsAddedPopUp on the holder, which is added before the buttons because their callbacks point
 * at it.
 */
#include "scenes/coins_added_popup_layout.h"

#include "ads/coins_added_popup.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "scenes/menu_widgets.h"

namespace vt::scenes {

using namespace menu_widgets;

CoinsAddedPopUp* BuildCoinsAddedPopUp(GameObject* parent) {
  constexpr Rect kScreen{0, 0, kCanvasWidth, kCanvasHeight};
  GameObject* layer = GameObject::Create("CoinsAddedCanvas", parent);
  layer->AddComponent<Canvas>()->sortingOrder = kCoinsAddedSortingOrder;
  GameObject* holder = UI::CreateRect("CoinsAddedPopUp", layer, kScreen);
  GameObject* panel = Fill("Backdrop", holder, kScreen, kDim);
  GameObject* box = Card("PopUp", panel, {390, 150, 500, 420}, kPopup, 32);
  // Decoration only, so it takes no presses.
  Card("Band", box, {390, 150, 500, 80}, kGold, 32)->GetComponent<Image>()->raycastTarget = false;
  Label("Title", box, {400, 150, 400, 80}, "COINS ADDED", 42, kInk);
  PictureImage("Coin", box, {580, 248, 120, 120}, menu_icons::Get(Icon::Coin), kGold);
  Text* desc = Label("Desc", box, {410, 372, 460, 50}, "Thank you!", 32, kWhite);
  Text* amount = Label("RewardDesc", box, {410, 418, 460, 44}, "", 28, kGold);
  auto* popup = holder->AddComponent<CoinsAddedPopUp>();
  popup->Backdrop = panel;
  popup->PopUp = box;
  popup->Desc = desc;
  popup->RewardDesc = amount;
  popup->CloseBtn =
      IconButton("CloseBtn", box, {816, 162, 60, 56}, Icon::Back, kRed, Bind(popup, &CoinsAddedPopUp::Close))
          ->gameObject();
  BigButton("WatchVideoBtn", box, {470, 478, 340, 76}, "WATCH AGAIN", Icon::Video, kGreen,
            Bind(popup, &CoinsAddedPopUp::WatchVideoClick), 30);
  // Closing comes last, once the component has its backdrop, card, labels and close button, so
  // that Close works on a complete popup and the caller gets it hidden.
  popup->Close();
  return popup;
}

}  // namespace vt::scenes
