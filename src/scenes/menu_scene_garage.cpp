/*
 * Builds the garage panel with its store controller and the quick sound switches, and gathers them
 * with the profile and settings pages into one struct. Tables of buses and prices feed the cards
 * and the controller, and the controller receives a reference to every widget it has to update.
 * Components that read their references on creation are put on inactive objects, wired, and
 * activated last, so that order must be kept. Buttons whose action lies outside the garage are
 * returned for the menu scene to connect.
 */
#include "scenes/menu_scene_garage.h"

#include <cstdio>
#include <string>

#include "content/garage_pictures.h"
#include "content/garage_prices.h"
#include "content/menu_icons.h"
#include "content/vehicle_tables.h"
#include "menu/setting_page.h"
#include "menu/sound_manager.h"
#include "menu/store_manager1.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/control_pictures.h"
#include "race_pages/page_widgets.h"
#include "scenes/menu_garage_widgets.h"
#include "scenes/menu_scene_profile.h"
#include "scenes/menu_showroom.h"
#include "scenes/menu_widgets.h"
#include "scenes/page_effects.h"

namespace vt::scenes {

namespace {

using namespace menu_widgets;
using garage_widgets::PictureButton;
using garage_widgets::Popup;
namespace pics = content::garage_pictures;

constexpr float kTabX = 24, kTabY = 190, kTabW = 236, kTabH = 96, kTabGap = 112;
// Where a steering wheel or pedal set is shown, in front of the turning bus.
constexpr Rect kItemCard{450, 176, 380, 330};

// Stops a card from catching presses meant for what lies behind it, and returns the same card so
// that the call can wrap its creation. The card must carry an Image.
GameObject* Quiet(GameObject* card) {
  card->GetComponent<Image>()->raycastTarget = false;
  return card;
}

// A card per bus with what it does on the road; the bus itself turns in the showroom behind the panel.
void BuildBusCards(StoreManager1& store, GameObject* list, const std::vector<content::BusSpec>& buses) {
  // All the cards share one rectangle, so they are readable only when one is shown at a time.
  // Their number follows the loaded table, whereas MakeStore sizes the ownership list with
  // kGarageBuses.
  for (size_t i = 0; i < buses.size(); ++i) {
    const content::BusSpec& b = buses[i];
    const Rect r{964, 110, 292, 236};
    GameObject* card = Quiet(Card("Bus_" + std::to_string(i + 1), list, r, kCard, 24));
    Label("Number", card, {r.x, r.y + 8, r.width, 40},
          "BUS " + std::to_string(i + 1) + " / " + std::to_string(buses.size()), 24, kGold);
    // Draws one row: name and value share a rectangle, aligned left and right, with the gauge 32
    // below. The max argument is the gauge's full scale, so a top speed of 104 against 130 fills
    // it to 0.8. Rows start 60 apart, and the last gauge ends at 226 in a card 236 high.
    auto stat = [&](float y, const char* what, float value, float max, const std::string& shown) {
      Label("Stat", card, {r.x + 20, y, r.width - 40, 30}, what, 20, kWhite, TextAnchor::MiddleLeft);
      Label("Value", card, {r.x + 20, y, r.width - 40, 30}, shown, 20, kGold, TextAnchor::MiddleRight);
      page_widgets::Gauge("Gauge", card, {r.x + 20, y + 32, r.width - 40, 18}, kGreen)->setFillAmount(value / max);
    };
    char tonnes[16];
    // The mass is divided by 1000 for display, so 12500 reads "12.5 t"; the gauge below takes the
    // undivided value.
    std::snprintf(tonnes, sizeof tonnes, "%.1f t", b.mass / 1000.f);
    stat(r.y + 56, "TOP SPEED", b.topSpeed, 130, std::to_string(static_cast<int>(b.topSpeed)) + " km/h");
    stat(r.y + 116, "POWER", b.engineTorque, 2700, std::to_string(static_cast<int>(b.engineTorque)) + " Nm");
    stat(r.y + 176, "WEIGHT", b.mass, 14000, tonnes);
    // Card and name are appended together, so the same index finds both. Skipping one of the two
    // would shift every later name.
    store.bus.emplace_back(card);
    store.itemNames[StoreManager1::kBus].push_back(b.name);
  }
}

// Steering wheels and pedals as the race controls draw them.
void BuildControlCards(StoreManager1& store, GameObject* wheels, GameObject* pedals) {
  const Rect r = kItemCard;
  // Pictures and object names count from 1 while the store's lists count from 0, so wheel n is
  // entry n - 1. The pedal loop works the same way.
  for (int n = 1; n <= content::kGarageSteeringWheels; ++n) {
    GameObject* card = Quiet(Card("SteeringWheel_" + std::to_string(n), wheels, r, kCard, 30));
    PictureImage("Picture", card, {r.x + 50, r.y + 25, 280, 280}, control_pictures::SteeringWheel(n));
    store.steeringWheel.emplace_back(card);
    store.itemNames[StoreManager1::kSteeringWheel].push_back("STEERING WHEEL " + std::to_string(n));
  }
  for (int n = 1; n <= content::kGaragePedals; ++n) {
    GameObject* card = Quiet(Card("Pedal_" + std::to_string(n), pedals, r, kCard, 30));
    PictureImage("Brake", card, {r.x + 30, r.y + 80, 150, 200}, control_pictures::BrakePedal(n));
    PictureImage("Gas", card, {r.x + 210, r.y + 30, 130, 270}, control_pictures::GasPedal(n));
    store.pedal.emplace_back(card);
    store.itemNames[StoreManager1::kPedal].push_back("PEDAL SET " + std::to_string(n));
  }
}

// Builds one category tab and returns its face, which the store repaints. The kind counts from 1
// and sets the height on the page: kind 1 sits at y 190 and kind 2 at 302. kTabGap is the distance
// between tops, so tabs 96 high leave 16 free.
Image* BuildTab(StoreManager1& store, GameObject* panel, int kind, const char* label, PicturePtr icon) {
  const Rect r{kTabX, kTabY + (kind - 1) * kTabGap, kTabW, kTabH};
  Button* b = PictureButton(std::string("Tab_") + label, panel, r, label, std::move(icon), Color::White(),
                            [s = Ref<StoreManager1>(&store), kind] {
                              // The press passes the tab's kind to the store, and does nothing
                              // once the store is gone.
                              if (StoreManager1* st = s.get()) st->Btn_tapstore(kind);
                            });
  // The tab's look is its picture (the store sets it), untinted.
  auto* face = b->gameObject()->GetComponent<Image>();
  face->color = Color::White();
  // PictureButton creates the "Text" child only for a label that is not empty, so every tab needs
  // one or this lookup fails.
  b->gameObject()->transform().Find("Text")->gameObject()->GetComponent<Text>()->color = kInk;
  return face;
}

void BuildNotEnoughCoins(StoreManager1& store, GameObject* panel) {
  GameObject* box = nullptr;
  // The coin and the watch button below have fixed x positions that centre them on 640, the middle
  // of this rectangle. Moving the box sideways means changing them as well.
  const Rect r{380, 170, 520, 400};
  store.pn_video = Popup("pn_video", panel, r, box);
  Label("Title", box, {r.x + 20, r.y + 20, r.width - 100, 60}, "NOT ENOUGH COINS", 34, kGold);
  page_effects::SpinCoin(
      PictureImage("Coin", box, {590, r.y + 90, 100, 100}, menu_icons::Get(Icon::Coin, 128))->gameObject());
  Label("Desc", box, {r.x + 30, r.y + 196, r.width - 60, 60}, "Watch a short video and get 1000 coins", 26, kWhite,
        TextAnchor::MiddleCenter, false);
  BigButton("WatchVideo", box, {480, r.y + 280, 320, 90}, "WATCH", Icon::Video, kGreen,
            Bind(&store, &StoreManager1::Btn_Revival));
  IconButton("Close", box, {r.x + r.width - 70, r.y + 14, 56, 56}, Icon::Back, kRed,
             Bind(&store, &StoreManager1::Back_video));
}

// Builds the rating question and returns its RATE button. Here both buttons only hide the panel;
// the caller adds the rating itself to the returned one.
Button* BuildRatePanel(StoreManager1& store, GameObject* panel) {
  GameObject* box = nullptr;
  const Rect r{400, 190, 480, 340};
  GameObject* popup = Popup("pn_rate", panel, r, box);
  store.pn_rate = popup;
  Label("Title", box, {r.x, r.y + 20, r.width, 60}, "ENJOYING THE GARAGE?", 32, kGold);
  // The stars are 56 wide and 62 apart, so they run from x 490 to 794 in a box that spans 400 to
  // 880.
  for (int k = 0; k < 5; ++k)
    PictureImage("Star", box, {r.x + 90.f + k * 62, r.y + 90, 56, 56}, menu_icons::Get(Icon::Star), kGold);
  Label("Desc", box, {r.x + 20, r.y + 150, r.width - 40, 50}, "Tell us with a rating on the store", 24, kWhite,
        TextAnchor::MiddleCenter, false);
  // One callback serves both buttons. It holds a Ref to the popup, so it does nothing if the popup
  // no longer exists.
  auto hide = [p = Ref<GameObject>(popup)] {
    if (GameObject* g = p.get()) g->SetActive(false);
  };
  Button* rate = BigButton("Rate", box, {r.x + 30, r.y + 230, 200, 80}, "RATE", Icon::Star, kGreen, WithClick(hide));
  BigButton("Later", box, {r.x + 250, r.y + 230, 200, 80}, "LATER", std::nullopt, kSteel, WithClick(hide));
  return rate;
}

// Returns the store with its object still inactive. The caller must fill in the widget references
// and then activate it, as BuildGaragePanel does near its end.
StoreManager1* MakeStore(GameObject* root) {
  // The controller's object stays inactive until every reference is set:
  // its creation step refreshes the panel.
  GameObject* host = GameObject::Create("StoreManager", root);
  host->SetActive(false);
  auto* store = host->AddComponent<StoreManager1>();
  store->data_money = content::LoadDataMoney();
  // Item 1 of each kind is owned from the start.
  store->listdata.bus.assign(content::kGarageBuses, false);
  store->listdata.steeringWheel.assign(content::kGarageSteeringWheels, false);
  store->listdata.pedal.assign(content::kGaragePedals, false);
  // Writes to the first entry of each list, so each of the three item counts must be at least 1.
  store->listdata.bus[0] = store->listdata.steeringWheel[0] = store->listdata.pedal[0] = true;
  // The two faces for the tabs. The colour is part of the picture, which is why BuildTab leaves
  // the tab images white.
  store->btn_yelow = pics::RoundedFace(kGold);
  store->btn_green = pics::RoundedFace(kGreen);
  return store;
}

// Puts the panel on the canvas but the store under the scene root, so hiding the panel does not
// deactivate its controller. It returns the panel and also writes the store and two buttons into
// out.
GameObject* BuildGaragePanel(GameObject* root, GameObject* canvas, MenuGaragePages& out) {
  GameObject* panel = PageRoot("pn_shop", canvas);
  StoreManager1* store = MakeStore(root);
  out.store = store;

  Title(panel, "GARAGE");
  BigButton("Back", panel, {24, 100, 180, 72}, "BACK", Icon::Back, kBlue, Bind(store, &StoreManager1::BackToMenu), 28);
  IconButton("RateBtn", panel, {216, 100, 72, 72}, Icon::Star, kOrange, Bind(store, &StoreManager1::Btn_Rate));

  store->img_bus = BuildTab(*store, panel, StoreManager1::kBus, "BUS", menu_icons::Get(Icon::Bus));
  store->img_steeringWheel =
      BuildTab(*store, panel, StoreManager1::kSteeringWheel, "WHEEL", control_pictures::SteeringWheel(1));
  store->img_pedal = BuildTab(*store, panel, StoreManager1::kPedal, "PEDALS", control_pictures::GasPedal(1));

  GameObject* lists = PageRoot("Lists", panel);
  // The list roots are made before the cards, which are created as their children. Switching one
  // root then shows or hides a whole category.
  store->list_bus = PageRoot("list_bus", lists);
  store->list_steeringWheel = PageRoot("list_steeringWheel", lists);
  store->list_pedal = PageRoot("list_pedal", lists);
  BuildBusCards(*store, store->list_bus.get(), content::LoadPlayerBuses());
  BuildControlCards(*store, store->list_steeringWheel.get(), store->list_pedal.get());

  IconButton("Left", panel, {300, 276, 96, 130}, Icon::ArrowLeft, kBlue, Bind(store, &StoreManager1::Left));
  IconButton("Right", panel, {884, 276, 96, 130}, Icon::ArrowRight, kBlue, Bind(store, &StoreManager1::Right));

  GameObject* plate = Quiet(Card("NamePlate", panel, {390, 520, 500, 100}, kInk, 30));
  store->txt_name = Label("txt_name", plate, {400, 526, 480, 50}, "", 34);
  store->txt_state = Label("txt_state", plate, {400, 574, 480, 36}, "", 24, kGreen);

  // The wallet beside the buy button, so the price and the balance read together.
  GameObject* wallet = Quiet(Card("Wallet", panel, {822, 636, 180, 72}, kInk, 30));
  page_effects::SpinCoin(
      PictureImage("Coin", wallet, {832, 648, 48, 48}, menu_icons::Get(Icon::Coin, 64))->gameObject());
  store->txt_monney = Label("txt_monney", wallet, {884, 636, 106, 72}, "0", 30, kWhite, TextAnchor::MiddleRight);

  Button* buy =
      BigButton("btn_buy", panel, {470, 632, 340, 80}, "BUY", Icon::Coin, kGreen, Bind(store, &StoreManager1::Buy), 32);
  // A label of its own over the right part of the buy button, so the price can change without
  // touching the word "BUY".
  store->txt_buy = Label("txt_buy", buy->gameObject(), {620, 632, 170, 80}, "$0", 32, kGold, TextAnchor::MiddleRight);
  store->btn_buy = buy->gameObject();
  // Takes exactly the rectangle of the buy button, so only one of the two can be usable at a time;
  // the store holds both in order to switch them.
  store->btnTaptoselect = BigButton("btnTaptoselect", panel, {470, 632, 340, 80}, "SELECT", Icon::Play, kBlue,
                                    Bind(store, &StoreManager1::Btn_Taptoselect), 32)
                              ->gameObject();
  // The callback is empty because starting a race belongs to the menu's manager, which this
  // builder does not receive.
  out.garageRace = BigButton(
      "Race", panel, {1030, 632, 226, 80}, "RACE", Icon::Flag, kOrange, [] {}, 32);

  // Both popups are created after the panel's other widgets, so they draw over them.
  BuildNotEnoughCoins(*store, panel);
  out.rateGame = BuildRatePanel(*store, panel);

  // Every reference is set by now, so the store's first refresh can run. Activating it earlier
  // would have it refresh widgets that do not exist yet.
  store->gameObject()->SetActive(true);
  panel->SetActive(false);
  return panel;
}

// The quick switches: the session's sound button and the music picture button.
GameObject* BuildSoundSwitches(GameObject* canvas) {
  GameObject* holder = UI::CreateRect("SoundSwitches", canvas, {20, 640, 280, 64});
  GameObject* audio = UI::CreateRect("AudioManager", holder, {20, 640, 190, 64});
  // Kept inactive until the manager has its label. The manager must come first because the
  // button's callback is bound to it, and the label can only be found once the button exists.
  audio->SetActive(false);
  auto* mgr = audio->AddComponent<AudioManager>();
  Button* sound = BigButton("Button", audio, {20, 640, 190, 64}, "", std::nullopt, kSteel,
                            Bind(mgr, &AudioManager::SoundClick), 24);
  // Relies on BigButton making a "Text" child even for an empty label, unlike PictureButton.
  mgr->mText_sound = sound->gameObject()->transform().Find("Text")->gameObject()->GetComponent<Text>();
  audio->SetActive(true);

  GameObject* music = Card("Music", holder, {222, 640, 78, 64}, kSteel, 26);
  auto* b = music->AddComponent<Button>();
  DressButton(*b, kSteel);
  GameObject* note = UI::CreateRect("Icon", music, {239, 646, 44, 52});
  // Same pattern as the sound button: the icon stays inactive until its control has both pictures.
  note->SetActive(false);
  auto* pic = note->AddComponent<Image>();
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  auto* ctl = note->AddComponent<buttongSoundControl>();
  ctl->sprOn = pics::MusicOn();
  ctl->sprOff = pics::MusicOff();
  note->SetActive(true);
  // The press is taken by the card, which is larger than the icon, and passed to the control on
  // the icon.
  b->onClick.AddListener(Bind(ctl, &buttongSoundControl::ClickSound));
  return holder;
}

}  // namespace

// Runs after the showroom and the coin bar are built, since it looks both up by name. Without a
// showroom the turntable link is skipped.
MenuGaragePages BuildMenuGaragePages(GameObject* root, GameObject* canvas) {
  MenuGaragePages out;
  out.sound = SoundManager::Create(root);
  // Created without a parent and only when no instance exists, so building the menu again reuses
  // the first one.
  if (!AudioControl::Instance) GameObject::Create("AudioControl")->AddComponent<AudioControl>();
  // The call fills the store and the two buttons in out, and its result becomes pn_shop.
  out.pn_shop = BuildGaragePanel(root, canvas, out);
  out.profile = BuildProfilePage(canvas);
  out.settings = BuildSettingsPage(canvas);
  out.soundSwitches = BuildSoundSwitches(canvas);
  // Under every page and popup: right after the coin bar when there is one, else first.
  Transform* bar = canvas->transform().Find("CoinBar");
  // With the two shades ahead of it the bar has index 2, so the switches move to 3 and the pages
  // shift up by one.
  out.soundSwitches->transform().SetSiblingIndex(bar ? bar->GetSiblingIndex() + 1 : 0);
  // The showroom shows the browsed bus while the garage's bus tab is open.
  if (GameObject* showroom = GameObject::FindIncludingInactive("Showroom"))
    if (auto* table = showroom->GetComponent<ShowroomTurntable>()) table->garagePanel = out.pn_shop;
  return out;
}

}  // namespace vt::scenes
