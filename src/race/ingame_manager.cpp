/*
 * Builds a race in two steps and then drives it through timers and callbacks. Awake resets the
 * shared race flags and creates the track; Start places the buses on marker objects and opens
 * either the shield offer or the multiplayer countdown. The offer ends through its gauge, a video
 * result or the shield's activation, all of which go through HideShiedPoup to let the race go on.
 * In multiplayer the opponent's driver stays disabled until the countdown ends. Collisions
 * reported by the player's bus arrive at CheckDamag, which can ask the UI router for a revive.
 */
#include "race/ingame_manager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ads/ad_manager.h"
#include "ads/rewarded_video.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/engine.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/check_trigger.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "state/pref_keys.h"

namespace vt {

namespace {

// Names the repeating gauge timer, so that HideShiedPoup cancels the same one ShowShieldPage
// started.
constexpr const char* kGaugeTimer = "StartCountDown";

void Show(GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}
template <class T>
void Show(const Ref<T>& c, bool shown) {
  if (T* t = c.get()) t->gameObject()->SetActive(shown);
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Makes a start marker invisible while its transform stays usable for placing a bus.
void HideRenderer(GameObject& g) {
  if (auto* r = g.GetComponent<MeshRenderer>()) r->setEnabled(false);
}

// The template at `index`, or null with a log line naming the list.
GameObject* Entry(const std::vector<Ref<GameObject>>& list, int index, const char* what) {
  if (index >= 0 && index < static_cast<int>(list.size()))
    if (GameObject* g = list[static_cast<size_t>(index)].get()) return g;
  Debug::LogWarning(std::string("IngameManager: no ") + what + " template at index " + std::to_string(index));
  return nullptr;
}

}  // namespace

void IngameManager::Awake() {
  Obj = this;
  Physics::SetCollisionRule(CheckTrigger::kCollisionRule);
  // These flags are statics and outlive a scene, so without the reset a retry would begin with the
  // last race's result.
  LevelCompletePage::IsAiFirst = false;
  LevelCompletePage::IsFromLevelCom = false;
  LevelCompletePage::IsPlayerFirst = false;
  LevelFailPage::isTimeUP = false;
  isShieldActivated = false;
  Show(BoosterEffect.get(), false);
  Show(BoosterBtn, false);

  if (Menu::isSinglePlayer) {
    Show(BackBtn, false);
    Show(pauseBtn, true);
  } else {
    Show(pauseBtn, false);
    Show(BackBtn, true);
    Show(Controlls.get(), false);
    if (Image* bar = DamageBar.get())
      if (Transform* gauge = bar->transform().parent()) gauge->gameObject()->SetActive(false);
    // The level chosen in the menu is not used: the race is on one of the first five.
    LevelSelectionPage::CurrentLevel = Random::RangeInclusive(1, 5);
  }
  if (GameObject* track = Entry(AllLevels, LevelSelectionPage::CurrentLevel - 1, "level")) {
    _level = GameObject::Instantiate(*track);
    _level->SetActive(true);
  }
  Show(CountDown.get(), false);
}

void IngameManager::Start() {
  DamageAmount = 100;
  // Also a static: each race starts again from the first traffic template.
  StartTrafficIndex = 0;

  if (GameObject* spot = GameObject::Find("Player_posi")) {
    HideRenderer(*spot);
    int bus = PlayerPrefs::GetInt(pref_key::bus_curent, 1);
    // Bus numbers count from 1 and the list from 0, so bus 3 is entry 2; a stored number outside
    // the list falls back to bus 1.
    if (bus < 1 || bus > static_cast<int>(ALLBUSES.size())) {
      Debug::LogWarning("IngameManager: equipped bus " + std::to_string(bus) + " is not in the list; bus 1 instead");
      bus = 1;
    }
    if (GameObject* tmpl = Entry(ALLBUSES, bus - 1, "bus")) {
      GameObject* player = GameObject::Instantiate(*tmpl);
      player->SetActive(true);
      // Only the position comes from the marker; the rotation is left as instantiated.
      player->transform().setPosition(spot->transform().position());
      _player = player;
      // Read before the opponent is created, because its driver takes this value as its maximum
      // speed.
      if (auto* vc = player->GetComponent<VehicleController>()) PlayerSpeed = vc->topSpeed();
    }
    Debug::Log("PlayerSpeed:===" + Number(PlayerSpeed));
  }

  if (!Menu::isSinglePlayer) {
    if (GameObject* spot = GameObject::Find("AI_Posi_1")) {
      int pick = Random::RangeExclusive(0, static_cast<int>(ALLAIBUSES.size()));
      if (GameObject* tmpl = Entry(ALLAIBUSES, pick, "opponent bus")) {
        GameObject* ai = GameObject::Instantiate(*tmpl);
        ai->SetActive(true);
        ai->transform().setPosition(spot->transform().position());
        _ai[0] = ai;
        if (auto* driver = ai->GetComponent<AIDriver>()) {
          driver->setMaxSpeed(PlayerSpeed);
          // Holds the opponent at the start; HideCountDown enables the driver again.
          driver->setEnabled(false);
          Debug::Log("AISpeed:===" + Number(driver->maxSpeed()));
        }
        if (Transform* label = ai->transform().Find("MyPosi"))
          if (auto* text = label->gameObject()->GetComponent<Text>()) text->text.clear();
      }
      HideRenderer(*spot);
    }
  }

  // Levels 1, 4, 7, ... take the first sky, 2, 5, 8, ... the second, 3, 6, 9, ... the third.
  int group = (LevelSelectionPage::CurrentLevel - 1) % 3;
  // The lower bound matters because % keeps the sign in C++: level 0 would give -1. An unset sky
  // leaves the current one in place.
  if (group >= 0 && group < static_cast<int>(SkyBox.size()) && SkyBox[static_cast<size_t>(group)])
    RenderSettings::setSkybox(SkyBox[static_cast<size_t>(group)]);

  if (Menu::isSinglePlayer)
    ShowShieldPage();
  else
    HideHelp();

  if (!GameFinish) GameFinish = GameObject::FindWithTag("Finish");
  if (AdManager* ads = AdManager::instance.get())
    ads->RunActions(AdManager::PageType::InGame, LevelSelectionPage::CurrentLevel, 0);
}

void IngameManager::OnDestroy() {
  // Clears Obj only if it still points here, so a manager that has registered since is not
  // dropped.
  if (Obj.get() == this) Obj.reset();
}

void IngameManager::ShowShieldPage() {
  if (UIManager* router = UIManager::Obj.get()) router->isGamePaused = true;
  Show(ShieldPopup.get(), true);
  // Each step takes 0.25 off a gauge of 100, so the 400th step, after about 4 s, reaches 0 and
  // closes the offer.
  InvokeRepeating([this] { StartCountDown(); }, 0, 0.01f, kGaugeTimer);
}

void IngameManager::StartCountDown() {
  // The game stands still while a rewarded video plays, as on a phone.
  if (shieldVideoPlaying_) return;
  fillamount -= 0.25f;
  if (fillamount > 0) {
    // The image takes a fraction and the text a figure out of 5: at 50 the gauge is half full and
    // 2.5 rounds to 2.
    if (Image* gauge = FullNitroImage.get()) gauge->setFillAmount(fillamount / 100);
    // Nearest whole number, halves to the even one (the default rounding mode).
    if (Text* t = NitroCountDownTxt.get()) t->text = std::to_string(static_cast<int>(std::nearbyint(fillamount / 20)));
  } else {
    HideShiedPoup();
  }
}

void IngameManager::HideShiedPoup() {
  Show(ShieldPopup.get(), false);
  // The pause page, if it is open over the offer, keeps the race held.
  if (UIManager* router = UIManager::Obj.get()) router->Unpause();
  // Needed when the offer closes before the gauge is empty; otherwise the timer would go on and
  // close it a second time.
  CancelInvoke(kGaugeTimer);
  // The stored preference keeps the help from returning in later races, and isOnce from returning
  // within this one.
  if (LevelSelectionPage::CurrentLevel == 1 && Menu::isSinglePlayer && !isOnce &&
      PlayerPrefs::GetInt(pref_key::help) == 0) {
    PlayerPrefs::SetInt(pref_key::help, 1);
    isOnce = true;
    Show(Help.get(), true);
    Invoke([this] { HideHelp(); }, kHelpSeconds);
  }
}

void IngameManager::StartWithShield() {
  if (!RewardedVideoCanShow()) return;
  // Raised before Show, so that the callback's reset comes last even if the result arrives at
  // once.
  shieldVideoPlaying_ = true;
  VideoAds::Show(
      kRewardedVideoPlacement,
      [this](VideoResult result) {
        shieldVideoPlaying_ = false;
        // Only a finished video reveals the booster button, but every result closes the offer and
        // lets the race go on.
        if (std::string(VideoResultName(result)) == "Finished") Show(BoosterBtn, true);
        HideShiedPoup();
      },
      this);
}

void IngameManager::ActivatedShield() {
  HideShiedPoup();
  isShieldActivated = true;
  Show(BoosterBtn, false);
  Show(BoosterEffect.get(), true);
  // The visual belongs to the bus's own CheckTrigger; without a bus or that component the shield
  // still runs, just without it.
  if (GameObject* bus = _player.get())
    if (auto* rules = bus->GetComponent<CheckTrigger>()) rules->ShowShieldEffect();
  Invoke([this] { DeActivateShield(); }, kShieldSeconds);
}

void IngameManager::DeActivateShield() {
  // The race goes on again, unless a page holds it: the revive offer runs at
  // time scale 1, so the shield can end behind it.
  if (UIManager* router = UIManager::Obj.get()) router->Unpause();
  isShieldActivated = false;
  Show(BoosterEffect.get(), false);
  if (GameObject* bus = _player.get())
    if (auto* rules = bus->GetComponent<CheckTrigger>()) rules->HideShieldEffect();
}

void IngameManager::HideHelp() {
  Show(Help.get(), false);
  // Multiplayer calls this straight from Start, which makes it the step that begins the countdown;
  // in single-player play it only hides the help.
  if (!Menu::isSinglePlayer) {
    Show(CountDown.get(), true);
    Invoke([this] { HideCountDown(); }, kCountDownSeconds);
  }
}

void IngameManager::HideCountDown() {
  Show(Controlls.get(), true);
  Show(CountDown.get(), false);
  if (!Menu::isSinglePlayer)
    if (GameObject* ai = _ai[0].get())
      if (auto* driver = ai->GetComponent<AIDriver>()) driver->setEnabled(true);
}

void IngameManager::CheckDamag(float Amount) {
  // Amount only sets the bar, while the wreck test below reads DamageAmount. A hit from 100 to 80
  // arrives here as 0.8.
  if (Image* bar = DamageBar.get()) bar->setFillAmount(Amount);
  UIManager* router = UIManager::Obj.get();
  if (DamageAmount <= 0 && router && !router->IsLevelFail && !router->IsLevelComplete) router->ShowResumePage();
}

void IngameManager::Retry() { SceneManager::LoadScene("Theme_1"); }

void IngameManager::Home() { SceneManager::LoadScene("Menu"); }

}  // namespace vt
