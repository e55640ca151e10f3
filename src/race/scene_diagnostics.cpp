/*
 * Averages per-frame rates over an interval of real time and shows the result in a text box;
 * separately, makes a one-time switch to full screen that a stored preference remembers. Fpscount
 * builds its box in Awake, restarts its clock on every enable and closes intervals in Update.
 */
#include "race/scene_diagnostics.h"

#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "state/pref_keys.h"

namespace vt {

std::string Fpscount::Label() const {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2f", static_cast<double>(fps));
  return std::string(figure) + " | QSetting: " + RenderSettings::qualityLevelName();
}

void Fpscount::Awake() {
  GameObject* box = UI::CreateRect("FpsBox", gameObject(), {90, 100, 200, 40});
  auto* back = box->AddComponent<Image>();
  back->color = {0.05f, 0.05f, 0.08f, 0.75f};
  back->raycastTarget = false;
  auto* t = UI::CreateRect("FpsText", box, {90, 100, 200, 40})->AddComponent<Text>();
  t->fontSize = 20;
  t->color = Color::White();
  t->alignment = TextAnchor::MiddleCenter;
  t->wrap = false;
  text_ = t;
  t->text = Label();
}

void Fpscount::Start() { timeleft = updateInterval; }

void Fpscount::OnEnable() {
  // The time it was hidden is not a frame.
  lastSample = Time::realtimeSinceStartup();
}

void Fpscount::Update() {
  ++frames;
  const double now = Time::realtimeSinceStartup();
  const float dt = static_cast<float>(now - lastSample);
  lastSample = now;
  // Two frames at the same instant have no rate of their own.
  if (dt > 0) {
    timeleft -= dt;
    // Sums rates, not times: frames of 10 ms and 30 ms give (100 + 33.3) / 2 = 66.7, where frames
    // over time would give 50.
    accum += 1.f / dt;
  } else {
    // Takes back the count made above, so the frame does not lower the mean.
    --frames;
  }
  if (timeleft <= 0 && frames > 0) {
    fps = accum / static_cast<float>(frames);
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
    ++gotIntervals;
  }
  if (Text* t = text_.get()) t->text = Label();
}

void FullScreenController::Awake() {
  if (Screen::fullScreenFixed()) return;
  if (PlayerPrefs::GetInt(pref_key::EnableFullScreen, 0) != 0) return;
  Screen::setFullScreen(false);
  Invoke([this] { ShowFullScreen(); }, kDelay);
}

void FullScreenController::ShowFullScreen() {
  Screen::setFullScreen(true);
  // Written only once the switch has happened, so a launch that ends during the delay repeats it
  // next time.
  PlayerPrefs::SetInt(pref_key::EnableFullScreen, 1);
}

}  // namespace vt
