#include "scenes/menu_scene_garage.h"

#include <cstdio>
#include <string>

#include "content/garage_pictures.h"
#include "content/garage_prices.h"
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

namespace vt::scenes {

namespace {

using namespace garage_widgets;
namespace pics = content::garage_pictures;
using page_widgets::Bind;

constexpr float kTabX = 24, kTabY = 130, kTabW = 236, kTabH = 96, kTabGap = 112;

// A card per bus with its name and what it does on the road; the bus itself
// turns in the showroom behind the panel.
void BuildBusCards(StoreManager1& store, GameObject* list, const std::vector<content::BusSpec>& buses) {
  for (size_t i = 0; i < buses.size(); ++i) {
    const content::BusSpec& b = buses[i];
    GameObject* card = Card("Bus_" + std::to_string(i + 1), list, {964, 130, 292, 232}, kCard)->gameObject();
    card->GetComponent<Image>()->raycastTarget = false;
    Label("Number", card, {984, 140, 252, 40}, "BUS " + std::to_string(i + 1) + " / " + std::to_string(buses.size()),
          22, kYellow);
    auto stat = [&](float y, const char* what, float value, float max, const std::string& shown) {
      Label("Stat", card, {984, y, 252, 30}, what, 20, Color::White(), TextAnchor::MiddleLeft);
      Label("Value", card, {984, y, 252, 30}, shown, 20, kYellow, TextAnchor::MiddleRight);
      page_widgets::Gauge("Gauge", card, {984, y + 32, 252, 18}, kGreen)->setFillAmount(value / max);
    };
    stat(186, "TOP SPEED", b.topSpeed, 130, std::to_string(static_cast<int>(b.topSpeed)) + " km/h");
    stat(246, "POWER", b.engineTorque, 2700, std::to_string(static_cast<int>(b.engineTorque)) + " Nm");
    char tonnes[16];
    std::snprintf(tonnes, sizeof tonnes, "%.1f t", b.mass / 1000.f);
    stat(306, "WEIGHT", b.mass, 14000, tonnes);
    store.bus.emplace_back(card);
    store.itemNames[StoreManager1::kBus].push_back(b.name);
  }
}

void BuildWheelCards(StoreManager1& store, GameObject* list) {
  for (int n = 1; n <= content::kGarageSteeringWheels; ++n) {
    GameObject* card = Card("SteeringWheel_" + std::to_string(n), list, {450, 120, 380, 380}, kCard)->gameObject();
    card->GetComponent<Image>()->raycastTarget = false;
    Picture("Picture", card, {490, 160, 300, 300}, control_pictures::SteeringWheel(n));
    store.steeringWheel.emplace_back(card);
    store.itemNames[StoreManager1::kSteeringWheel].push_back("STEERING WHEEL " + std::to_string(n));
  }
}

void BuildPedalCards(StoreManager1& store, GameObject* list) {
  for (int n = 1; n <= content::kGaragePedals; ++n) {
    GameObject* card = Card("Pedal_" + std::to_string(n), list, {450, 120, 380, 380}, kCard)->gameObject();
    card->GetComponent<Image>()->raycastTarget = false;
    Picture("Brake", card, {480, 200, 150, 220}, control_pictures::BrakePedal(n));
    Picture("Gas", card, {660, 160, 130, 300}, control_pictures::GasPedal(n));
    store.pedal.emplace_back(card);
    store.itemNames[StoreManager1::kPedal].push_back("PEDAL SET " + std::to_string(n));
  }
}

Image* BuildTab(StoreManager1& store, GameObject* panel, int kind, const char* label, PicturePtr icon) {
  const Rect r{kTabX, kTabY + (kind - 1) * kTabGap, kTabW, kTabH};
  Button* b = FaceButton(
      std::string("Tab_") + label, panel, r, label, kGreen,
      [s = Ref<StoreManager1>(&store), kind] {
        if (StoreManager1* st = s.get()) st->Btn_tapstore(kind);
      },
      std::move(icon), 30);
  if (auto* t = b->gameObject()->transform().Find("Text")) t->gameObject()->GetComponent<Text>()->color = kInk;
  return b->gameObject()->GetComponent<Image>();
}

void BuildNotEnoughCoins(StoreManager1& store, GameObject* panel) {
  GameObject* box = nullptr;
  GameObject* popup = Popup("pn_video", panel, {380, 160, 520, 400}, &box);
  Label("Title", box, {400, 180, 480, 60}, "NOT ENOUGH COINS", 38, kYellow);
  Picture("Coin", box, {590, 250, 100, 100}, pics::Coin());
  Label("Desc", box, {410, 350, 460, 60}, "Watch a short video and get 1000 coins", 24, Color::White(),
        TextAnchor::MiddleCenter, false);
  FaceButton("WatchVideo", box, {490, 430, 300, 90}, "WATCH VIDEO", kGreen, Bind(&store, &StoreManager1::Btn_Revival));
  FaceButton("Close", box, {836, 172, 52, 52}, "X", kRed, Bind(&store, &StoreManager1::Back_video), nullptr, 26);
  store.pn_video = popup;
}

Button* BuildRatePanel(StoreManager1& store, GameObject* panel) {
  GameObject* box = nullptr;
  GameObject* popup = Popup("pn_rate", panel, {400, 190, 480, 340}, &box);
  Label("Title", box, {420, 210, 440, 60}, "ENJOYING THE GARAGE?", 34, kYellow);
  for (int k = 0; k < 5; ++k) {
    Image* star = Picture("Star", box, {490.f + k * 62, 280, 56, 56}, control_pictures::Star());
    star->color = kYellow;
  }
  Label("Desc", box, {420, 340, 440, 50}, "Tell us with a rating on the store", 24, Color::White(),
        TextAnchor::MiddleCenter, false);
  Button* rate = FaceButton("Rate", box, {430, 420, 200, 80}, "RATE", kGreen, [popup = Ref<GameObject>(popup)] {
    if (GameObject* p = popup.get()) p->SetActive(false);
  });
  FaceButton("Later", box, {650, 420, 200, 80}, "LATER", kSlate, [popup = Ref<GameObject>(popup)] {
    if (GameObject* p = popup.get()) p->SetActive(false);
  });
  store.pn_rate = popup;
  return rate;
}

GameObject* BuildGaragePanel(GameObject* root, GameObject* canvas, MenuGaragePages& out) {
  GameObject* panel = UI::CreateRect("pn_shop", canvas, {0, 0, 1280, 720});

  // The controller's object stays inactive until every reference is set:
  // its creation step refreshes the panel.
  GameObject* host = GameObject::Create("StoreManager", root);
  host->SetActive(false);
  auto* store = host->AddComponent<StoreManager1>();
  store->data_money = content::LoadDataMoney();
  store->listdata.bus.assign(content::kGarageBuses, false);
  store->listdata.steeringWheel.assign(content::kGarageSteeringWheels, false);
  store->listdata.pedal.assign(content::kGaragePedals, false);
  store->listdata.bus[0] = store->listdata.steeringWheel[0] = store->listdata.pedal[0] = true;
  store->btn_yelow = pics::RoundedFace(kYellow);
  store->btn_green = pics::RoundedFace(kGreen);

  // The top bar: back, the title, rating and the coin balance.
  Image* bar = UI::CreateRect("TopBar", panel, {0, 0, 1280, 100})->AddComponent<Image>();
  bar->color = {0.05f, 0.07f, 0.12f, 0.8f};
  FaceButton("Back", panel, {24, 16, 150, 68}, "BACK", kBlue, Bind(store, &StoreManager1::BackToMenu));
  Label("Title", panel, {200, 10, 400, 80}, "GARAGE", 52, kYellow, TextAnchor::MiddleLeft);
  FaceButton("RateBtn", panel, {856, 20, 80, 60}, "", kSlate, Bind(store, &StoreManager1::Btn_Rate),
             control_pictures::Star());
  Card("Coins", panel, {956, 18, 300, 64}, {0.03f, 0.04f, 0.08f, 0.9f})->raycastTarget = false;
  Picture("CoinIcon", panel, {966, 24, 52, 52}, pics::Coin());
  store->txt_monney = Label("txt_monney", panel, {1026, 18, 214, 64}, "0", 36, kYellow, TextAnchor::MiddleRight);

  store->img_bus = BuildTab(*store, panel, StoreManager1::kBus, "BUS", pics::BusIcon());
  store->img_steeringWheel =
      BuildTab(*store, panel, StoreManager1::kSteeringWheel, "WHEEL", control_pictures::SteeringWheel(1));
  store->img_pedal = BuildTab(*store, panel, StoreManager1::kPedal, "PEDALS", control_pictures::GasPedal(1));

  GameObject* lists = UI::CreateRect("Lists", panel, {0, 0, 1280, 720});
  store->list_bus = UI::CreateRect("list_bus", lists, {0, 0, 1280, 720});
  store->list_steeringWheel = UI::CreateRect("list_steeringWheel", lists, {0, 0, 1280, 720});
  store->list_pedal = UI::CreateRect("list_pedal", lists, {0, 0, 1280, 720});
  BuildBusCards(*store, store->list_bus.get(), content::LoadPlayerBuses());
  BuildWheelCards(*store, store->list_steeringWheel.get());
  BuildPedalCards(*store, store->list_pedal.get());

  FaceButton("Left", panel, {300, 260, 96, 150}, "<", kBlue, Bind(store, &StoreManager1::Left), nullptr, 56);
  FaceButton("Right", panel, {884, 260, 96, 150}, ">", kBlue, Bind(store, &StoreManager1::Right), nullptr, 56);

  Card("NamePlate", panel, {390, 520, 500, 96}, {0.03f, 0.04f, 0.08f, 0.8f})->raycastTarget = false;
  store->txt_name = Label("txt_name", panel, {400, 524, 480, 52}, "", 34);
  store->txt_state = Label("txt_state", panel, {400, 572, 480, 36}, "", 24, kGreen);

  Button* buy = FaceButton("btn_buy", panel, {470, 630, 340, 80}, "", kGreen, Bind(store, &StoreManager1::Buy));
  Picture("Coin", buy->gameObject(), {486, 640, 60, 60}, pics::Coin());
  Label("Text", buy->gameObject(), {550, 630, 110, 80}, "BUY", 32, Color::White(), TextAnchor::MiddleLeft);
  store->txt_buy = Label("txt_buy", buy->gameObject(), {650, 630, 150, 80}, "$0", 32, kYellow, TextAnchor::MiddleRight);
  store->btn_buy = buy->gameObject();
  store->btnTaptoselect = FaceButton("btnTaptoselect", panel, {470, 630, 340, 80}, "SELECT", kBlue,
                                     Bind(store, &StoreManager1::Btn_Taptoselect))
                              ->gameObject();
  out.garageRace = FaceButton("Race", panel, {1016, 630, 240, 80}, "RACE  >", kOrange, [] {});

  BuildNotEnoughCoins(*store, panel);
  out.rateGame = BuildRatePanel(*store, panel);

  host->SetActive(true);
  out.store = store;
  panel->SetActive(false);
  return panel;
}

// The quick switches: the session's sound button and the music picture button.
GameObject* BuildSoundSwitches(GameObject* canvas) {
  GameObject* holder = UI::CreateRect("SoundSwitches", canvas, {20, 644, 276, 60});
  GameObject* audio = UI::CreateRect("AudioManager", holder, {20, 644, 190, 60});
  audio->SetActive(false);
  auto* mgr = audio->AddComponent<AudioManager>();
  Button* sound = FaceButton("Button", audio, {20, 644, 190, 60}, "", kSlate, Bind(mgr, &AudioManager::SoundClick));
  mgr->mText_sound = Label("Text", sound->gameObject(), {20, 644, 190, 60}, "", 24);
  audio->SetActive(true);

  Image* face = Card("Music", holder, {222, 644, 74, 60}, kSlate);
  GameObject* music = face->gameObject();
  Image* note = Picture("Icon", music, {235, 648, 48, 52}, pics::MusicOn());
  auto* ctl = note->gameObject()->AddComponent<buttongSoundControl>();
  ctl->sprOn = pics::MusicOn();
  ctl->sprOff = pics::MusicOff();
  auto* b = music->AddComponent<Button>();
  b->targetGraphic = face;
  b->onClick.AddListener(Bind(ctl, &buttongSoundControl::ClickSound));
  return holder;
}

}  // namespace

MenuGaragePages BuildMenuGaragePages(GameObject* root, GameObject* canvas) {
  MenuGaragePages out;
  out.sound = SoundManager::Create(root);
  if (!AudioControl::Instance) GameObject::Create("AudioControl")->AddComponent<AudioControl>();
  out.pn_shop = BuildGaragePanel(root, canvas, out);
  out.profile = BuildProfilePage(canvas);
  out.settings = BuildSettingsPage(canvas);
  out.soundSwitches = BuildSoundSwitches(canvas);
  // The showroom shows the browsed bus while the garage's bus tab is open.
  if (GameObject* showroom = GameObject::FindIncludingInactive("Showroom"))
    if (auto* table = showroom->GetComponent<ShowroomTurntable>()) table->garagePanel = out.pn_shop;
  return out;
}

}  // namespace vt::scenes
