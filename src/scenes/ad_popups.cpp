/*
 * Builds the advertising, rating, sharing and social interface in code. BuildAdPopups makes three
 * canvases that outlive scene loads and has the other builders fill them; BuildSocialLinksRow
 * instead adds a row of buttons to a parent the caller supplies. A popup is put together in a
 * fixed order: an inactive holder, its page and box, the component with its fields, and last the
 * holder made active. Rectangles are positions on the 1280 by 720 screen even for nested objects,
 * so moving a box means moving its contents as well.
 */
#include "scenes/ad_popups.h"

#include <string>

#include "ads/button_handlers.h"
#include "ads/engagement_popups.h"
#include "ads/lc_more_games.h"
#include "ads/menu_ad_page.h"
#include "ads/social_btns_controller.h"
#include "content/menu_icons.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "scenes/menu_widgets.h"

namespace vt::scenes {
namespace {

using namespace menu_widgets;

constexpr Rect kScreen{0, 0, 1280, 720};
constexpr Color kFacebook{0.23f, 0.35f, 0.62f, 1};
constexpr Color kYoutube{0.86f, 0.13f, 0.13f, 1};
constexpr Color kTwitter{0.12f, 0.62f, 0.94f, 1};
constexpr Color kInstagram{0.78f, 0.22f, 0.56f, 1};
constexpr Color kUnlitStar{0.32f, 0.35f, 0.45f, 1};
// The more-games box holds a tile for each image the configuration may list.
constexpr int kMoreGamesTiles = 10;

// A root object of its own, kept across scene loads, drawn at `order`.
GameObject* Layer(const std::string& name, int order) {
  GameObject* layer = GameObject::Create(name);
  GameObject::DontDestroyOnLoad(layer);
  layer->AddComponent<Canvas>()->sortingOrder = order;
  return layer;
}

// A popup's page: the dimmed backdrop, which takes every press, and the box
// with its coloured band and title.
GameObject* PopupBox(GameObject* page, const Rect& box, Color band, const std::string& title) {
  GameObject* popUp = Card("PopUp", page, box, kPopup, 32);
  // The band is 84 high and lets presses through. Callers start their content below it, and only
  // the close buttons sit on it.
  Card("Band", popUp, {box.x, box.y, box.width, 84}, band, 32)->GetComponent<Image>()->raycastTarget = false;
  Label("Title", popUp, {box.x, box.y, box.width, 84}, title, 44, kWhite);
  return popUp;
}

// A component's object, inactive while it is dressed, so that the
// component's creation step (it hides its page) sees its settings.
GameObject* Holder(const std::string& name, GameObject* parent) {
  // The caller has to make the holder active itself, once the last field is set.
  GameObject* holder = UI::CreateRect(name, parent, kScreen);
  holder->SetActive(false);
  return holder;
}

GameObject* PopupPage(GameObject* holder) { return Fill("Page", holder, kScreen, kDim); }

// A small red close button.
GameObject* CloseButton(GameObject* parent, const Rect& r, std::function<void()> onClick) {
  return BigButton("CloseBtn", parent, r, "X", std::nullopt, kRed, std::move(onClick), 30)->gameObject();
}

void BuildWelcomeGift(GameObject* layer) {
  GameObject* holder = Holder("WelcomeGiftPage", layer);
  GameObject* page = PopupPage(holder);
  const Rect box{340, 120, 600, 480};
  GameObject* popUp = PopupBox(page, box, kGreen, "WELCOME GIFT!");
  // The box is centred on x = 340 + 600 / 2 = 640, so the 150 wide picture starts at 565 and the
  // 300 wide button below at 490. A change to the box has to be carried into these numbers by
  // hand.
  PictureImage("Gift", popUp, {565, 222, 150, 150}, menu_icons::Get(Icon::Gift, 160), kGold);
  Text* desc = Label("Desc", popUp, {380, 382, 520, 80}, "A gift for your first ride. Enjoy the hills!", 28);
  auto* gift = holder->AddComponent<WelcomeGiftPage>();
  gift->Page = page;
  gift->PopUp = popUp;
  gift->Desc = desc;
  // Bind needs the component, so it is added before the button that calls it.
  gift->ClaimBtn = BigButton("ClaimBtn", popUp, {490, 482, 300, 90}, "CLAIM", Icon::Gift, kOrange,
                             Bind(gift, &WelcomeGiftPage::claimBtnClick));
  holder->SetActive(true);
}

void BuildMenuAd(GameObject* layer) {
  GameObject* holder = Holder("MenuAdPage", layer);
  // There is no PopupBox here: the picture nearly fills the screen, and the page has its own,
  // almost opaque backdrop.
  GameObject* page = Fill("Page", holder, kScreen, {0.02f, 0.03f, 0.06f, 0.94f});
  auto* ad = holder->AddComponent<MenuAdPage>();
  auto* img = UI::CreateRect("MenuAdImg", page, {80, 40, 1120, 640})->AddComponent<Image>();
  img->preserveAspect = true;
  // The whole picture is the button. The tag laid over it below has its raycast turned off, so a
  // press on the tag still reaches the picture.
  img->gameObject()->AddComponent<Button>()->onClick.AddListener(Bind(ad, &MenuAdPage::MenuAdClick));
  GameObject* tag = Card("AdTag", page, {90, 50, 64, 34}, kGold, 10);
  tag->GetComponent<Image>()->raycastTarget = false;
  Label("Text", tag, {90, 50, 64, 34}, "AD", 22, kInk);
  ad->Page = page;
  ad->MenuAdImg = img;
  // This overlaps the picture's top right corner, x 1170 to 1200 and y 40 to 110. It is made after
  // the picture so that it lies on top and takes the press there.
  ad->CloseBtn = CloseButton(page, {1170, 30, 80, 80}, Bind(ad, &MenuAdPage::Close));
  holder->SetActive(true);
}

// Places everything relative to `box`, so one function serves the shared page and both shapes of
// copy made through BuildRateCopier. The holder is already active when the page is returned.
RatePage* BuildRatePopup(GameObject* parent, const std::string& name, const Rect& box) {
  GameObject* holder = Holder(name, parent);
  GameObject* page = PopupPage(holder);
  GameObject* popUp = PopupBox(page, box, kOrange, "RATE US");
  auto* rate = holder->AddComponent<RatePage>();
  const float cx = box.x + box.width / 2;
  rate->Desc = Label("Desc", popUp, {box.x + 30, box.y + 96, box.width - 60, 80},
                     "Enjoying the ride? Tell us with a few stars!", 28);
  // Five stars in a row where the box is wide enough, else in two rows.
  const bool wide = box.width >= 560;
  for (int i = 0; i < 5; ++i) {
    // In two rows, i / 3 and i % 3 put stars 0 to 2 in the first row and 3 and 4 in the second;
    // inRow is the number of stars in that row and is used to centre it.
    const int row = wide ? 0 : i / 3, col = wide ? i : i % 3, inRow = wide ? 5 : (row == 0 ? 3 : 2);
    // Each star is 90 wide in a step of 100, with 5 to spare on both sides. Around cx = 640, a row
    // of five starts at 640 - 250 + 5 = 395 and ends at 885; a second row of two starts at 545.
    const Rect r{cx - inRow * 50.f + col * 100.f + 5, box.y + 190 + row * 100.f, 90, 90};
    GameObject* star = UI::CreateRect("Star" + std::to_string(i + 1), popUp, r);
    auto* unlit = star->AddComponent<Image>();
    unlit->picture = menu_icons::Get(Icon::Star, 96);
    unlit->color = kUnlitStar;
    unlit->preserveAspect = true;
    auto* b = star->AddComponent<Button>();
    DressButton(*b, kUnlitStar);
    // The handler holds a Ref and tests it, so a click does nothing once the page is gone.
    // StarClick gets 1 to 5, while FillStars is indexed from 0 to 4.
    b->onClick.AddListener(WithClick([ref = Ref<RatePage>(rate), n = i + 1] {
      if (RatePage* p = ref.get()) p->StarClick(n);
    }));
    // The lit star is a child with the same rectangle as the unlit one, so showing it covers the
    // grey star and hiding it uncovers it.
    rate->FillStars[static_cast<size_t>(i)] =
        PictureImage("Lit", star, r, menu_icons::Get(Icon::Star, 96), kGold)->gameObject();
  }
  // Counted from the bottom edge, so the button keeps its place in boxes of different heights: for
  // y 150 and height 440 it is 480, and the 86 high button ends 24 above the edge.
  const float buttonsY = box.y + box.height - 110;
  const Rect button{cx - 150, buttonsY, 300, 86};
  rate->RateBtn =
      BigButton("RateBtn", popUp, button, "RATE", Icon::Star, kGreen, Bind(rate, &RatePage::RateClick))->gameObject();
  // Takes the same rectangle as RATE, so the two would cover each other if both were active.
  rate->ThankYouBtn =
      BigButton("ThankYouBtn", popUp, button, "THANK YOU", std::nullopt, kBlue, Bind(rate, &RatePage::ThankYouClick))
          ->gameObject();
  CloseButton(popUp, {box.x + box.width - 62, box.y + 14, 56, 56}, Bind(rate, &RatePage::Close));
  rate->Page = page;
  rate->PopUp = popUp;
  holder->SetActive(true);
  return rate;
}

void BuildSharePopup(GameObject* layer) {
  GameObject* holder = Holder("SharePage", layer);
  GameObject* page = PopupPage(holder);
  const Rect box{340, 150, 600, 420};
  GameObject* popUp = PopupBox(page, box, kBlue, "SHARE");
  auto* share = holder->AddComponent<SharePage>();
  // The content is centred on x = 640 as in the gift popup: 580 + 120 / 2 and 490 + 300 / 2.
  PictureImage("Icon", popUp, {580, 246, 120, 120}, menu_icons::Get(Icon::Share, 128), kWhite);
  share->Desc = Label("Desc", popUp, {380, 372, 520, 70}, "Race with your friends: share the game!", 28);
  BigButton("ShareBtn", popUp, {490, 460, 300, 86}, "SHARE", Icon::Share, kGreen, Bind(share, &SharePage::ShareClick));
  share->CloseBtn = CloseButton(popUp, {876, 164, 56, 56}, Bind(share, &SharePage::Close));
  share->Page = page;
  share->PopUp = popUp;
  holder->SetActive(true);
}

void BuildRateCopier(GameObject* layer) {
  GameObject* o = UI::CreateRect("RateGameCallColtrol", layer, kScreen);
  auto* copier = o->AddComponent<RateGameCallColtrol>();
  // Nothing is built yet: each call makes a new popup under the parent it is given. This box is
  // 700 wide, which puts the stars in one row.
  copier->hc = [](GameObject* parent) { return BuildRatePopup(parent, "RatePopupCopy", {290, 170, 700, 400}); };
  // At 420 wide the box is under the 560 limit, so the stars take two rows, and the height of 560
  // leaves room for the second.
  copier->vc = [](GameObject* parent) { return BuildRatePopup(parent, "RatePopupCopy", {430, 90, 420, 560}); };
}

// One network's button: its mark, its name, and a coin badge for its reward.
GameObject* SocialButton(GameObject* panel, const std::string& name, const std::string& caption, Icon icon, Color color,
                         std::function<void()> onClick, Ref<Text>& coins, int reward) {
  // The rectangle is fixed, so the buttons of all four networks lie on the same spot of the panel.
  const Rect r{1090, 236, 140, 120};
  GameObject* b = Card(name, panel, r, color, 24);
  auto* button = b->AddComponent<Button>();
  DressButton(*button, color);
  button->onClick.AddListener(WithClick(std::move(onClick)));
  PictureImage("Icon", b, {1125, 242, 70, 70}, menu_icons::Get(icon, 96));
  Label("Name", b, {1090, 314, 140, 34}, caption, 20, kWhite);
  GameObject* badge = Card("Coins", b, {1186, 226, 56, 30}, kInk, 15);
  badge->GetComponent<Image>()->raycastTarget = false;
  // `coins` is a reference to the controller's own field, so this assignment is what connects the
  // label to the controller.
  coins = Label("CoinsTxt", badge, {1186, 226, 56, 30}, "0", 18, kGold);
  // The badge shows only where the scene sets a reward.
  badge->SetActive(reward > 0);
  // Starts hidden, because the four buttons share one place and would otherwise be stacked on each
  // other.
  b->SetActive(false);
  return b;
}

void BuildSocialButtons() {
  GameObject* layer = Layer("SocialBtnsLayer", kSocialBtnsSortingOrder);
  GameObject* holder = Holder("SocialBtnsController", layer);
  GameObject* panel = Card("SocialBtns", holder, {1070, 196, 180, 172}, kCard, 24);
  Label("Caption", panel, {1070, 198, 180, 38}, "FOLLOW US", 20, kGold);
  // Added before the buttons, since they need it for their click handlers, their coin labels and
  // the reward amounts.
  auto* c = holder->AddComponent<SocialBtnsController>();
  c->Panel = panel;
  // The reward is read once, at this call, and decides whether the badge is visible; a later
  // change of the amount does not bring the badge back by itself.
  c->FacebookBtn = SocialButton(panel, "FacebookBtn", "FACEBOOK", Icon::Facebook, kFacebook,
                                Bind(c, &SocialBtnsController::FacebookBtnClick), c->FBCoinsTxt, c->FBRewardCoins);
  c->YoutubeBtn =
      SocialButton(panel, "YoutubeBtn", "YOUTUBE", Icon::Youtube, kYoutube,
                   Bind(c, &SocialBtnsController::YoutubeBtnClick), c->YoutubeCoinsTxt, c->YoutubeRewardCoins);
  c->TwitterBtn =
      SocialButton(panel, "TwitterBtn", "TWITTER", Icon::Twitter, kTwitter,
                   Bind(c, &SocialBtnsController::TwitterBtnClick), c->TwitterCoinsTxt, c->TwitterRewardCoins);
  c->InstagramBtn =
      SocialButton(panel, "InstagramBtn", "INSTAGRAM", Icon::Instagram, kInstagram,
                   Bind(c, &SocialBtnsController::InstagramBtnClick), c->InstagramCoinsTxt, c->InstagramRewardCoins);
  holder->SetActive(true);
}

void BuildMoreGamesBox() {
  GameObject* layer = Layer("MoreGamesLayer", kMoreGamesSortingOrder);
  GameObject* holder = Holder("LCMoreGames", layer);
  GameObject* box = Card("Box", holder, {972, 190, 256, 316}, kPopup, 28);
  Label("Caption", box, {972, 196, 256, 44}, "MORE GAMES", 26, kGold);
  auto* more = holder->AddComponent<LCMoreGames>();
  for (int i = 0; i < kMoreGamesTiles; ++i) {
    // Every tile gets the same rectangle, so they lie on top of each other rather than in a grid.
    auto* tile = UI::CreateRect("Tile" + std::to_string(i + 1), box, {1010, 246, 180, 180})->AddComponent<Image>();
    // Until its game's picture arrives.
    tile->picture = menu_icons::GameTile(i % 3, 192);
    tile->preserveAspect = true;
    auto* b = tile->gameObject()->AddComponent<Button>();
    DressButton(*b, kWhite);
    // The index is captured by value and counts from 0, while the object names count from 1.
    b->onClick.AddListener(WithClick([ref = Ref<LCMoreGames>(more), i] {
      if (LCMoreGames* m = ref.get()) m->MGBtnClick(i);
    }));
    // Tiles are added in loop order, so MGList[i] is the tile whose click passes i.
    more->MGList.push_back(tile->gameObject());
  }
  Label("Hint", box, {972, 440, 256, 50}, "TAP TO PLAY", 22, kMuted);
  more->Box = box;
  holder->SetActive(true);
}

}  // namespace

void BuildAdPopups() {
  // The layers survive scene loads, so a second call would double them. The gift page is built
  // last, and its instance stands for the whole set.
  if (WelcomeGiftPage::instance) return;
  BuildSocialButtons();
  BuildMoreGamesBox();
  GameObject* layer = Layer("AdPopups", kAdPopupsSortingOrder);
  BuildMenuAd(layer);
  BuildRatePopup(layer, "RatePage", {340, 150, 600, 440});
  BuildSharePopup(layer);
  BuildRateCopier(layer);
  // Last, over the others: the gift of the first launch.
  BuildWelcomeGift(layer);
}

void BuildSocialLinksRow(GameObject* parent, const Rect& row) {
  struct Link {
    const char* name;
    Icon icon;
    Color color;
  };
  const Link links[] = {{"FBLike", Icon::Facebook, kFacebook},
                        {"YoutubeSubscribe", Icon::Youtube, kYoutube},
                        {"TwitterFollow", Icon::Twitter, kTwitter},
                        {"InstagramFollow", Icon::Instagram, kInstagram},
                        {"FBShare", Icon::Share, kBlue},
                        {"RateBtn", Icon::Star, kOrange}};
  const int n = static_cast<int>(std::size(links));
  // The buttons are squares as high as the row, and the width left over is shared among the gaps.
  // A row 620 wide and 80 high leaves 620 - 480 = 140, or 28 for each of five gaps. A row narrower
  // than six times its height gives a negative gap, and the buttons overlap.
  const float side = row.height, gap = (row.width - n * side) / (n - 1);
  for (int i = 0; i < n; ++i) {
    // The button is given no action of its own here; the handler component added below goes with
    // it.
    GameObject* b = IconButton(links[i].name, parent, {row.x + i * (side + gap), row.y, side, side}, links[i].icon,
                               links[i].color, WithClick(nullptr))
                        ->gameObject();
    // The cases follow the order of `links`, so an entry moved or inserted there needs the same
    // change here, or a button gets another one's handler.
    switch (i) {
      case 0:
        b->AddComponent<FBLikeHandler>();
        break;
      case 1:
        b->AddComponent<YoutubeSubscribeHandler>();
        break;
      case 2:
        b->AddComponent<TwitterFollowHandler>();
        break;
      case 3:
        b->AddComponent<InstagramFollowHandler>();
        break;
      case 4:
        b->AddComponent<FBShareHandler>();
        break;
      default:
        b->AddComponent<RateBtnHandler>();
        break;
    }
  }
}

}  // namespace vt::scenes
