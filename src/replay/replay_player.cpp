/*
 * Feeds a recorded race back into the engine frame by frame and checks that it still runs the same
 * way. Begin restores the starting state and must come before the first NextFrame. NextFrame
 * applies what preceded a frame, queues its input and returns its time; the caller steps the
 * engine by it, and EndFrame compares the resulting pose with the recorded one. Frames and poses
 * have separate indexes, since not every frame yields a pose.
 */
#include "replay/replay_player.h"

#include <cstdio>

#include "ads/rewarded_video.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "race/ui_manager.h"

namespace vt::replay {

// recordedWindow_ reads the member replay_, because the parameter has been moved from by then;
// this relies on replay_ being declared first.
ReplayPlayer::ReplayPlayer(Engine& engine, Replay replay, bool headless)
    : engine_(engine), replay_(std::move(replay)), headless_(headless), recordedWindow_(replay_.windowSize) {}

void ReplayPlayer::Begin() {
  Menu::isSinglePlayer = replay_.singlePlayer;
  LevelSelectionPage::CurrentLevel = replay_.level;
  SelectMultiLevel::BetAmount = replay_.stake;
  UIManager::SteerIndex = replay_.steerIndex;

  PrefStore& prefs = engine_.AddSubsystem<PrefStore>();
  // Absent preferences are skipped, which leaves their keys unset as they were in the recorded
  // race.
  for (const PrefValue& p : replay_.prefs) {
    if (p.kind == PrefValue::Kind::Int)
      prefs.SetInt(p.key, p.number);
    else if (p.kind == PrefValue::Kind::String)
      prefs.SetString(p.key, p.text);
  }
  // Checked when the file was read.
  engine_.random().LoadState(replay_.randomState);

  VideoAdNetwork& videos = VideoAdNetwork::Of(engine_);
  if (!videos.isInitialized()) videos.Initialize(kRewardedVideoGameId);
  videos.settings().ready = replay_.videoReady;
  videos.settings().result = replay_.videoResult;
  videos.settings().duration = replay_.videoDuration;

  if (headless_) UISystem::Install(engine_).SetWindowSize(replay_.windowSize);
  poses_ = PoseSampler(engine_.time().time);
}

InputEvent ReplayPlayer::Mapped(InputEvent e) const {
  using Kind = InputEvent::Kind;
  const bool positioned =
      e.kind == Kind::Move || e.kind == Kind::TouchBegin || e.kind == Kind::TouchMove || e.kind == Kind::TouchEnd;
  // Headless, the interface already has the recorded size, so positions fit as they are.
  if (headless_ || !positioned) return e;
  const auto* ui = engine_.Get<UISystem>();
  if (!ui) return e;
  Vec2 canvas = CanvasViewport::For(recordedWindow_).ScreenToCanvas(e.pos);
  e.pos = ui->viewport().CanvasToScreen(canvas);
  return e;
}

void ReplayPlayer::Click(const std::string& path) {
  // For A/B/C the root is A and Find gets B/C; without a slash the whole path names the root.
  const size_t slash = path.find('/');
  for (GameObject* root : engine_.RootObjects()) {
    if (root->name() != path.substr(0, slash)) continue;
    Transform* t = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
    Button* button = t ? t->gameObject()->GetComponent<Button>() : nullptr;
    // Several roots may share a name, so a root without the button passes the search on to the
    // next.
    if (!button) continue;
    if (std::string refused = UI::ClickButton(*button); !refused.empty())
      Debug::LogWarning("replay: the recorded click on " + path + " is refused: " + refused);
    return;
  }
  Debug::LogWarning("replay: no button " + path + " for a recorded click");
}

std::optional<float> ReplayPlayer::NextFrame() {
  if (next_ >= replay_.frames.size()) return std::nullopt;
  const Frame& f = replay_.frames[next_++];
  // The size comes before the input because Mapped reads recordedWindow_ to place this frame's
  // events.
  if (f.windowSize) {
    recordedWindow_ = *f.windowSize;
    if (headless_) UISystem::Install(engine_).SetWindowSize(*f.windowSize);
  }
  if (f.appPaused) engine_.SetApplicationPaused(*f.appPaused);
  if (f.videoSkipped) VideoAdNetwork::Of(engine_).Skip();
  for (const std::string& path : f.clicks) Click(path);
  InputSystem& input = InputSystem::Install(engine_);
  for (const InputEvent& e : f.input) input.Queue(Mapped(e));
  // Lets EndFrame sample only after a frame handed out here, not after other steps of the engine.
  stepping_ = true;
  return f.dt;
}

void ReplayPlayer::EndFrame() {
  if (!stepping_) return;
  stepping_ = false;
  std::optional<StoredPose> pose = poses_.Sample();
  // Without a pose the index stays put. After the first difference comparing stops, so the warning
  // is logged once.
  if (!pose || divergedAt_) return;
  // A pose beyond the last recorded one counts as a difference too.
  if (pose_ >= replay_.poses.size() || !(*pose == replay_.poses[pose_])) {
    // Microseconds to seconds: 12300000 becomes 12.3.
    divergedAt_ = static_cast<double>(pose->t) / 1e6;
    char at[32];
    std::snprintf(at, sizeof at, "%.1f", *divergedAt_);
    Debug::LogWarning(std::string("replay: the race leaves its recording at ") + at +
                      " s of the race clock: the game no longer plays it as it was recorded");
  }
  ++pose_;
}

}  // namespace vt::replay
