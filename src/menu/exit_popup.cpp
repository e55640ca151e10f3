/*
 * Decides what a press of the back key does and runs the game's own exit popup. Update passes the
 * key to OnBackKey unless another component does so, and OnBackKey picks between the web view,
 * opening the popup and closing it. OpenPopUp and ClosePopUp keep isNativeExtiOpened in step with
 * the panel, and the next press is judged by that flag.
 */
#include "menu/exit_popup.h"

#include "ads/ad_manager.h"
#include "menu/web_view_controller.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/net/net.h"
#include "platform/tween/tween.h"

namespace vt {
namespace {

bool WebViewShown() {
  WebViewController* web = WebViewController::instance.get();
  return web && (web->showWebView || web->showExitView);
}

// Without an ad manager the result is empty, which OnBackKey treats as having no web exit view.
std::string ExitLink() {
  AdManager* ads = AdManager::instance.get();
  return ads ? ads->ExitLink : std::string();
}

}  // namespace

void ExitPopUp::Awake() {
  instance = this;
  if (GameObject* panel = ExitInNoNet.get()) panel->SetActive(false);
}

// Another popup may have taken over `instance` by now, so it is cleared only if it still points
// here.
void ExitPopUp::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void ExitPopUp::Update() {
  if (readsBackKey && Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
}

ExitPopUp::Answer ExitPopUp::OnBackKey() {
  Answer answer;
  if (Net::IsReachable() || WebViewShown()) {
    // An open popup comes before the web view, so a second press always takes back the first.
    if (isNativeExtiOpened) {
      ClosePopUp();
      answer = Answer::ClosedPopUp;
    } else if (!ExitLink().empty() && WebViewController::instance) {
      WebViewController::instance->BackPressedAction();
      answer = Answer::WebView;
    } else {
      OpenPopUp();
      answer = Answer::OpenedPopUp;
    }
  } else if (isNativeExtiOpened) {
    ClosePopUp();
    answer = Answer::ClosedPopUp;
  } else {
    OpenPopUp();
    answer = Answer::OpenedPopUp;
  }
  Debug::Log(answer == Answer::WebView       ? "exit flow: web view"
             : answer == Answer::OpenedPopUp ? "exit flow: popup opened"
                                             : "exit flow: popup closed");
  return answer;
}

void ExitPopUp::OpenPopUp() {
  if (GameObject* panel = ExitInNoNet.get()) panel->SetActive(true);
  if (GameObject* box = PopUp.get()) {
    // Stopped and put back in place first: MoveFrom ends where the box stands when it starts, so
    // an interrupted slide would otherwise leave it off centre.
    Tween::Stop(box);
    box->transform().setLocalPosition(Vec3(0));
    Tween::MoveFrom(box, {.y = 1000, .time = 0.4f, .easeType = EaseType::spring, .isLocal = true});
  }
  // Yes starts to grow as the box's 0.4 s slide ends, No 0.1 s later.
  float delay = 0.4f;
  for (const Ref<GameObject>* b : {&YesBtn, &NoBtn}) {
    if (GameObject* button = b->get()) {
      Tween::Stop(button);
      button->transform().setLocalScale(Vec3(1));
      Tween::ScaleFrom(button, {.x = 0, .y = 0, .time = 0.5f, .delay = delay, .easeType = EaseType::spring});
    }
    delay += 0.1f;
  }
  isNativeExtiOpened = true;
}

void ExitPopUp::ClosePopUp() {
  if (GameObject* panel = ExitInNoNet.get()) panel->SetActive(false);
  isNativeExtiOpened = false;
}

void ExitPopUp::NoClick() { ClosePopUp(); }

void ExitPopUp::YesClick() { Application::Quit(); }

}  // namespace vt
