// The multiplayer pages: the stake page's three stake cards and the opponent
// page's two cards with the shuffling opponent picture strip.
#include <string>
#include <vector>

#include "content/menu_icons.h"
#include "content/portraits.h"
#include "menu/clip_window.h"
#include "menu/multi_player_page.h"
#include "menu/select_multi_level.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "scenes/menu_scene_pages.h"
#include "scenes/menu_widgets.h"
#include "scenes/page_effects.h"

namespace vt::scenes::menu_pages {
namespace {

using namespace menu_widgets;

// The whole card is the button, and op is the page operation that its click runs. The win line is
// worked out from the stake, so a stake of 100 reads "WIN 200"; the text is display only and must
// agree with what the page pays.
void StakeCard(GameObject* page, SelectMultiLevel* stakes, float x, const char* name, int amount, Color color,
               void (SelectMultiLevel::*op)()) {
  // With x at 110, 480 and 850 the cards stand 50 apart and leave 110 free at both ends of the
  // 1280 wide page. A new width needs new x values in BuildStakePage.
  const Rect r{x, 200, 320, 360};
  GameObject* card = Card(name, page, r, kCard, 30);
  auto* b = card->AddComponent<Button>();
  b->onClick.AddListener(Bind(stakes, op));
  DressButton(*b, kCard);
  // The band lies over the top of the card and must let clicks through to the card's button.
  Card("Band", card, {r.x, r.y, r.width, 70}, color, 30)->GetComponent<Image>()->raycastTarget = false;
  Label("Name", card, {r.x, r.y, r.width, 70}, name, 36, kInk);
  PictureImage("Medal", card, {r.x + 110, r.y + 86, 100, 100}, menu_icons::Get(Icon::Medal), color);
  Label("Entry", card, {r.x, r.y + 196, r.width, 44}, "ENTRY", 24, kMuted);
  GameObject* cost = UI::CreateRect("Cost", card, {r.x + 70, r.y + 236, 180, 48});
  page_effects::SpinCoin(
      PictureImage("Coin", cost, {r.x + 70, r.y + 238, 44, 44}, menu_icons::Get(Icon::Coin, 64))->gameObject());
  Label("Amount", cost, {r.x + 120, r.y + 236, 130, 48}, std::to_string(amount), 36, kWhite, TextAnchor::MiddleLeft);
  Label("Win", card, {r.x, r.y + 296, r.width, 44}, "WIN " + std::to_string(amount * 2), 30, kGold);
}

// A card of the opponent page: the picture (or the window onto the strip), name, rank and stake.
struct PlayerCard {
  GameObject* card;
  // In canvas coordinates, like the other rectangles here, so the caller can place a picture or a
  // window there without adding the card's position.
  Rect picture;
  Text* name;
  Text* rank;
  Text* amount;
};

// Builds what both cards have in common and hands back the parts the page needs later. The picture
// area stays empty, because the player gets a single image there and the opponent a moving strip.
// Name, rank and amount start as empty texts.
PlayerCard BuildCard(GameObject* page, const char* name, float x, Color band) {
  const Rect r{x, 180, 380, 420};
  PlayerCard c;
  c.card = Card(name, page, r, kCard, 30);
  Card("Band", c.card, {r.x, r.y, r.width, 16}, band, 8)->GetComponent<Image>()->raycastTarget = false;
  // 100 + 180 + 100 fills the card's width of 380, so the picture is centred. The frame reaches 8
  // beyond it on each side, hence 196.
  c.picture = {r.x + 100, r.y + 36, 180, 180};
  Card("Frame", c.card, {c.picture.x - 8, c.picture.y - 8, 196, 196}, kInk, 98);
  c.name = Label("Name", c.card, {r.x + 10, r.y + 228, r.width - 20, 56}, "", 38, kWhite);
  Label("RankCaption", c.card, {r.x + 40, r.y + 292, 150, 44}, "RANK", 26, kMuted, TextAnchor::MiddleLeft);
  c.rank = Label("Rank", c.card, {r.x + 190, r.y + 292, 150, 44}, "", 30, kWhite, TextAnchor::MiddleRight);
  page_effects::SpinCoin(
      PictureImage("Coin", c.card, {r.x + 40, r.y + 352, 44, 44}, menu_icons::Get(Icon::Coin, 64))->gameObject());
  c.amount = Label("Amount", c.card, {r.x + 90, r.y + 348, 250, 52}, "", 34, kGold, TextAnchor::MiddleRight);
  return c;
}

}  // namespace

SelectMultiLevel* BuildStakePage(GameObject* canvas) {
  GameObject* root = PageRoot("SelectMultiLevel", canvas);
  auto* page = root->AddComponent<SelectMultiLevel>();
  Title(root, "MULTIPLAYER");
  Label("Hint", root, {240, 568, 800, 40}, "Pick a stake: beat your opponent to win twice as much", 24, kMuted);
  // Amount and operation come in pairs from SelectMultiLevel; keep them matched, or a card would
  // show one stake and start another.
  StakeCard(root, page, 110, "BRONZE", SelectMultiLevel::BronzeAmount, kBronze, &SelectMultiLevel::BronzeMode);
  StakeCard(root, page, 480, "SILVER", SelectMultiLevel::SilverAmount, kSilver, &SelectMultiLevel::SilverMode);
  StakeCard(root, page, 850, "GOLD", SelectMultiLevel::GoldAmount, kGold, &SelectMultiLevel::GoldMode);
  BigButton("Back", root, {24, 100, 200, 66}, "BACK", Icon::Back, kSteel, Bind(page, &SelectMultiLevel::Back), 28);
  BigButton("Btn_Revival", root, {900, 620, 350, 80}, "+1000 COINS", Icon::Video, kOrange,
            Bind(page, &SelectMultiLevel::Btn_Revival), 30);
  root->SetActive(false);
  return page;
}

MultiPlayerPage* BuildOpponentPage(GameObject* canvas, GameObject* loading) {
  GameObject* root = PageRoot("MultiPlayerPage", canvas);
  auto* page = root->AddComponent<MultiPlayerPage>();
  Title(root, "YOUR OPPONENT");

  PlayerCard you = BuildCard(root, "PlayerCard", 120, kBlue);
  // Created without a picture; the first profile picture is put in below, once the list is filled.
  // With an empty list it stays without one.
  page->PlayerPic = PictureImage("PlayerPic", you.card, you.picture, nullptr);
  page->PlayerName = you.name;
  page->PlayerRank = you.rank;
  page->PlayerAmount = you.amount;
  for (const PicturePtr& pic : content::ProfilePictures()) page->AllPics.push_back(pic);
  if (!page->AllPics.empty()) page->PlayerPic->picture = page->AllPics.front();

  PlayerCard them = BuildCard(root, "AiCard", 780, kRed);
  // The window has the size of one picture and stays in place, while the strip inside it carries
  // all of them.
  GameObject* window = UI::CreateRect("AiPicWindow", them.card, them.picture);
  GameObject* strip = UI::CreateRect("AllAiPics", window, them.picture);
  const std::vector<PicturePtr> opponents = content::OpponentPictures();
  for (size_t i = 0; i < opponents.size(); ++i) {
    Rect r = them.picture;
    // Y grows downwards, so each further picture sits one step higher: the first is in the window,
    // the third two steps above it. Moving the strip down by one step brings the next picture into
    // view.
    r.y -= MultiPlayerPage::kStripStep * static_cast<float>(i);
    PictureImage("AiPic" + std::to_string(i + 1), strip, r, opponents[i]);
  }
  // Five steps is the distance from the first picture to the sixth. The length is not taken from
  // opponents.size(), so check it when the number of pictures changes.
  strip->AddComponent<ShuffleStrip>()->length = MultiPlayerPage::kStripStep * 5;
  window->AddComponent<ClipWindow>()->content = strip;
  page->AllAiPics = strip;
  page->AiName = them.name;
  page->AiRank = them.rank;
  page->AiAmount = them.amount;

  // Badge and prize box are centred on x = 640, the middle of the gap between the cards, which
  // runs from 500 to 780.
  Card("VSBadge", root, {565, 255, 150, 150}, kInk, 75)->GetComponent<Image>()->raycastTarget = false;
  Label("VS", root, {520, 270, 240, 120}, "VS", 80, kGold);
  Card("Pot", root, {530, 420, 220, 120}, kInk, 24)->GetComponent<Image>()->raycastTarget = false;
  Label("PotCaption", root, {530, 428, 220, 40}, "PRIZE", 26, kMuted);
  page->TotalBetAmount = Label("TotalBetAmount", root, {530, 468, 220, 60}, "", 40, kGold);
  // The loading page is built elsewhere and must be passed in; this page just keeps the pointer.
  page->LoadingPage = loading;
  root->SetActive(false);
  return page;
}

}  // namespace vt::scenes::menu_pages
