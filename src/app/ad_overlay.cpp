#include "app/ad_overlay.h"

#include <cmath>
#include <functional>

#include "platform/adnet/video_ad_network.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/web_view_desktop.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace vt::app {

namespace {

// Rects are canvas coordinates even for nested objects, which is why LabelButton can pass the same
// rect to the button and to the text inside it.
GameObject* Panel(const char* name, GameObject* parent, const Rect& r, Color c) {
  GameObject* o = UI::CreateRect(name, parent, r);
  o->AddComponent<Image>()->color = c;
  return o;
}

Text* Label(const char* name, GameObject* parent, const Rect& r, const std::string& s, int size, Color c) {
  auto* t = UI::CreateRect(name, parent, r)->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->bold = true;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

void LabelButton(const char* name, GameObject* parent, const Rect& r, const std::string& s, Color c,
                 std::function<void()> click) {
  GameObject* o = Panel(name, parent, r, c);
  o->AddComponent<Button>()->onClick.AddListener(std::move(click));
  Label("Text", o, r, s, 30, Color::White());
}

}  // namespace

AdOverlay* AdOverlay::CreateForPlayer(Engine& engine) {
  PublisherSdk* sdk = PublisherSdk::Of(engine);
  if (!sdk) sdk = &PublisherSdk::Install(engine);
  sdk->settings().autoCloseAfter = std::nullopt;
  sdk->settings().exitAdAnswerAfter = std::nullopt;
  return Create();
}

AdOverlay* AdOverlay::Create() {
  GameObject* root = GameObject::Create("AdOverlay");
  GameObject::DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  auto* overlay = root->AddComponent<AdOverlay>();

  const Color dark = Color::FromRgba8(16, 18, 26), gold = Color::FromRgba8(250, 200, 60);
  GameObject* ad = Panel("Interstitial", root, {0, 0, kCanvasWidth, kCanvasHeight}, dark);
  // The badge is decoration and must not take presses; the full-screen panel behind it does that.
  Panel("Badge", ad, {40, 30, 250, 44}, gold)->GetComponent<Image>()->raycastTarget = false;
  Label("Marker", ad, {40, 30, 250, 44}, "ADVERTISEMENT", 24, Color::Black());
  Label("Title", ad, {240, 220, 800, 90}, "Your ad here", 56, Color::White());
  overlay->placement = Label("Placement", ad, {240, 330, 800, 50}, "", 28, Color::FromRgba8(190, 200, 215));
  LabelButton("Close", ad, {1140, 30, 100, 64}, "X", Color::FromRgba8(200, 60, 60), [] {
    if (auto* sdk = PublisherSdk::Of(*Engine::Current())) sdk->Close();
  });
  ad->SetActive(false);
  overlay->interstitial = ad;

  GameObject* vid = Panel("Video", root, {0, 0, kCanvasWidth, kCanvasHeight}, Color::FromRgba8(6, 8, 12));
  Panel("Badge", vid, {40, 30, 330, 44}, gold)->GetComponent<Image>()->raycastTarget = false;
  Label("Marker", vid, {40, 30, 330, 44}, "REWARDED VIDEO AD", 24, Color::Black());
  Label("Title", vid, {240, 220, 800, 90}, "A video is playing", 50, Color::White());
  overlay->countdown = Label("Countdown", vid, {440, 330, 400, 120}, "", 96, gold);
  LabelButton("Skip", vid, {1040, 620, 200, 70}, "SKIP", Color::FromRgba8(90, 95, 110), [] {
    if (auto* net = Engine::Current()->Get<VideoAdNetwork>()) net->Skip();
  });
  vid->SetActive(false);
  overlay->video = vid;

  GameObject* exitAd = Panel("ExitAd", root, {0, 0, kCanvasWidth, kCanvasHeight}, dark);
  Panel("Badge", exitAd, {40, 30, 250, 44}, gold)->GetComponent<Image>()->raycastTarget = false;
  Label("Marker", exitAd, {40, 30, 250, 44}, "ADVERTISEMENT", 24, Color::Black());
  Label("Title", exitAd, {240, 200, 800, 90}, "Thanks for playing!", 56, Color::White());
  Label("Question", exitAd, {240, 300, 800, 60}, "Leave the game?", 34, Color::FromRgba8(190, 200, 215));
  LabelButton("Stay", exitAd, {380, 460, 240, 80}, "STAY", Color::FromRgba8(50, 150, 80), [] {
    // The argument is the player's answer: false stays in the game, true leaves it.
    if (auto* sdk = PublisherSdk::Of(*Engine::Current())) sdk->CloseExitAd(false);
  });
  LabelButton("Quit", exitAd, {660, 460, 240, 80}, "QUIT", Color::FromRgba8(200, 60, 60), [] {
    if (auto* sdk = PublisherSdk::Of(*Engine::Current())) sdk->CloseExitAd(true);
  });
  exitAd->SetActive(false);
  overlay->exitAd = exitAd;

  GameObject* web = Panel("WebView", root, {0, 0, kCanvasWidth, kCanvasHeight}, Color::FromRgba8(236, 239, 244));
  Panel("Bar", web, {0, 0, kCanvasWidth, 80}, Color::FromRgba8(60, 64, 76))->GetComponent<Image>()->raycastTarget =
      false;
  overlay->webAddress = Label("Address", web, {30, 10, 1080, 60}, "", 26, Color::White());
  overlay->webAddress->alignment = TextAnchor::MiddleLeft;
  overlay->webAddress->bold = false;
  LabelButton("Close", web, {1160, 8, 100, 64}, "X", Color::FromRgba8(200, 60, 60), [] {
    if (auto* w = WebViewDesktop::Of(*Engine::Current())) w->Close();
  });
  // The exit view and the more-games view fill the same area under the 80-high bar, so
  // UpdateWebView must activate no more than one of them.
  GameObject* exitView = UI::CreateRect("ExitView", web, {0, 80, kCanvasWidth, 640});
  Label("Title", exitView, {240, 220, 800, 80}, "See you soon!", 52, Color::FromRgba8(30, 34, 44));
  LabelButton("Exit", exitView, {490, 420, 300, 84}, "EXIT", Color::FromRgba8(200, 60, 60), [] {
    if (auto* w = WebViewDesktop::Of(*Engine::Current())) w->ConfirmExit();
  });
  overlay->webExit = exitView;
  overlay->webMoreGames = UI::CreateRect("MoreGames", web, {0, 80, kCanvasWidth, 640});
  Label("Title", overlay->webMoreGames.get(), {240, 120, 800, 80}, "More games", 52, Color::FromRgba8(30, 34, 44));
  web->SetActive(false);
  overlay->webView = web;

  GameObject* toast = Panel("Toast", root, {340, 590, 600, 64}, Color::FromRgba8(30, 30, 34, 230));
  toast->GetComponent<Image>()->raycastTarget = false;
  overlay->toastText = Label("Text", toast, {350, 590, 580, 64}, "", 26, Color::White());
  overlay->toastText->bold = false;
  toast->SetActive(false);
  overlay->toast = toast;
  return overlay;
}

// Panel states are compared before SetActive, so a panel is switched only on a change and not on
// each frame. The references are tested first because the objects may have been destroyed.
void AdOverlay::Update() {
  Engine& e = *Engine::Current();
  PublisherSdk* sdk = PublisherSdk::Of(e);
  const bool adUp = sdk && sdk->showing().has_value();
  if (interstitial && interstitial->activeSelf() != adUp) interstitial->SetActive(adUp);
  if (adUp && placement) placement->text = "Placement: " + *sdk->showing();

  VideoAdNetwork* net = e.Get<VideoAdNetwork>();
  const bool videoUp = net && net->showing().has_value();
  if (video && video->activeSelf() != videoUp) video->SetActive(videoUp);
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
  if (videoUp && countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(net->remaining())));
  const bool exitUp = sdk && sdk->exitAdShowing();
  if (exitAd && exitAd->activeSelf() != exitUp) exitAd->SetActive(exitUp);
  UpdateWebView();
  UpdateToasts();
}

void AdOverlay::UpdateWebView() {
  WebViewDesktop* web = WebViewDesktop::Of(gameObject()->engine());
  const WebViewDesktop::View view = web ? web->view() : WebViewDesktop::View::None;
  const bool up = view != WebViewDesktop::View::None;
  if (webView && webView->activeSelf() != up) webView->SetActive(up);
  // Dressing is done once per change of view. Going down resets the mark to -1, so the same view
  // opened again is dressed again with its current address.
  if (!up || static_cast<int>(view) == dressedView_) {
    if (!up) dressedView_ = -1;
    return;
  }
  dressedView_ = static_cast<int>(view);
  if (webAddress) webAddress->text = web->address().empty() ? "(no address)" : web->address();
  if (webExit) webExit->SetActive(view == WebViewDesktop::View::Exit);
  GameObject* games = webMoreGames.get();
  if (!games) return;
  games->SetActive(view == WebViewDesktop::View::MoreGames);
  // One button per game the view offers, made once.
  if (games->transform().childCount() > 1) return;
  // The title is the first child, so a count above 1 means the buttons exist already. The buttons
  // are 80 high and start 100 apart, at 260, 360, 460 and so on, which leaves gaps of 20.
  float y = 260;
  for (const std::string& package : web->settings().moreGamesPackages) {
    // The package name is copied into the handler, because the loop's reference does not belong to
    // the button.
    LabelButton("Game", games, {390, y, 500, 80}, package, Color::FromRgba8(50, 110, 200), [package] {
      if (auto* w = WebViewDesktop::Of(*Engine::Current())) w->ChooseLink(package);
    });
    y += 100;
  }
}

// Only queues the text; UpdateToasts shows it once the toasts ahead of it have had their time.
void AdOverlay::Notify(std::string text, double seconds) { toasts_.emplace_back(std::move(text), seconds); }

void AdOverlay::UpdateToasts() {
  if (JavaBridge* bridge = gameObject()->engine().Get<JavaBridge>()) {
    const auto& calls = bridge->recorder().calls();
    // seenCalls_ counts the calls already looked at, so a recorded toast is queued once. A record
    // shorter than that count has been emptied, and reading restarts at its beginning.
    if (calls.size() < seenCalls_) seenCalls_ = 0;  // the record was cleared
    for (; seenCalls_ < calls.size(); ++seenCalls_) {
      const JavaCall& c = calls[seenCalls_];
      if (c.kind != JavaCallKind::Static || c.className != kToastClass || c.method != kToastMethod) continue;
      // A call without a text argument still queues a toast, with an empty text, instead of
      // reading an argument that is not there.
      toasts_.emplace_back(!c.args.empty() && c.args[0].Holds<std::string>() ? c.args[0].AsString() : "",
                           kToastSeconds);
    }
  }
  // Tested after the record has been read, so calls are still taken in when the toast panel is
  // gone.
  if (!toast || !toastText) return;
  const double now = Time::realtimeSinceStartup();
  // A negative toastUntil_ means that no toast is up. Expiry comes before the next start, so both
  // can happen in one frame: of two 2 s toasts queued at 10 s, the first ends at about 12 s and
  // the second at about 14 s.
  if (toastUntil_ >= 0 && now >= toastUntil_) {
    toastUntil_ = -1;
    toast->SetActive(false);
  }
  if (toastUntil_ < 0 && !toasts_.empty()) {
    toastText->text = toasts_.front().first;
    toastUntil_ = now + toasts_.front().second;
    toasts_.pop_front();
    toast->SetActive(true);
  }
}

}  // namespace vt::app
