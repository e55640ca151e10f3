/*
 * Gathers a race into replay_ while the engine runs and hands it to the library when the race
 * ends. Start takes the starting state and hooks the input and video callbacks; BeginFrame opens
 * frame_, the callbacks fill it, and EndFrame adds the pose and the outcome and stores it.
 * inFrame_ tells whether a frame is open, and callbacks outside one record nothing. Where a
 * recording is cut short, CloseFrame must come before Finish, or the open frame would be lost.
 */
#include "replay/replay_recorder.h"

#include <ctime>
#include <utility>

#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/input/input_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui_system.h"
#include "race/ui_manager.h"
#include "state/best_times.h"
#include "state/pref_keys.h"

namespace vt::replay {

const std::vector<std::string>& ReplayRecorder::RecordedPrefs() {
  static const std::vector<std::string> keys = {
      pref_key::money,      pref_key::LEVELSUNLOCK,         pref_key::LEVELS_UNLOCK_MULTIPLAYER,
      pref_key::bus_curent, pref_key::steeringWheel_curent, pref_key::pedal_curent,
      pref_key::help,       pref_key::count_level,          pref_key::TotalScore,
      pref_key::IsRated,    pref_key::IsFBShared,           pref_key::IsPlayingSound,
  };
  return keys;
}

ReplayRecorder::ReplayRecorder(Engine& engine, std::filesystem::path folder, bool windowed, bool autopilot)
    : engine_(engine), library_(std::move(folder)), windowed_(windowed), autopilot_(autopilot) {
  sceneHandler_ = engine_.scenes().nextHandler++;
  // Start sets startedThisLoad_ as the race scene is built, so that scene's own load event only
  // clears the flag. The next load without a Start finds it false and ends the recording.
  engine_.scenes().loadedHandlers.emplace_back(sceneHandler_, [this](const SceneInfo&) {
    // Any scene load after the race's own ends its recording.
    if (recording_ && !startedThisLoad_) {
      CloseFrame();
      Finish();
    }
    startedThisLoad_ = false;
  });
}

void ReplayRecorder::RaceSceneStarting(Engine& engine) {
  if (auto* r = engine.Get<ReplayRecorder>()) r->Start();
}

void ReplayRecorder::Start() {
  // The running recording has to be saved here, before replay_ is reset below.
  if (recording_) {
    CloseFrame();
    Finish();
  }
  startedThisLoad_ = true;
  replay_ = Replay{};
  replay_.recordedAt = static_cast<int64_t>(std::time(nullptr));
  replay_.level = LevelSelectionPage::CurrentLevel;
  replay_.singlePlayer = Menu::isSinglePlayer;
  replay_.stake = SelectMultiLevel::BetAmount;
  replay_.steerIndex = UIManager::SteerIndex;
  replay_.autopilot = autopilot_;
  replay_.windowed = windowed_;
  if (auto* ui = engine_.Get<UISystem>()) replay_.windowSize = ui->windowSize();
  // BeginFrame compares with this size, so frames store only later changes.
  windowSize_ = replay_.windowSize;
  if (auto* videos = engine_.Get<VideoAdNetwork>()) {
    replay_.videoReady = videos->settings().ready;
    replay_.videoResult = videos->settings().result;
    replay_.videoDuration = videos->settings().duration;
    videos->onEnded = [this](VideoResult r) {
      // Only a skip is stored; any other ending leaves the frame unmarked.
      if (inFrame_ && r == VideoResult::Skipped) frame_.videoSkipped = true;
    };
  }
  replay_.randomState = engine_.random().SaveState();
  std::vector<std::string> keys = RecordedPrefs();
  // These two keys depend on the level, so they cannot stand in the fixed list.
  keys.push_back(BestTimes::TimeKey(replay_.level));
  keys.push_back(BestTimes::DateKey(replay_.level));
  const PrefStore* store = engine_.Get<PrefStore>();
  for (const std::string& key : keys) {
    PrefValue v;
    v.key = key;
    // A key that is not in the store, or a missing store, still gives an entry of kind Absent,
    // which records that the preference was unset.
    if (const PrefStore::Value* found = store ? store->Find(key) : nullptr) {
      if (const auto* s = std::get_if<std::string>(found)) {
        v.kind = PrefValue::Kind::String;
        v.text = *s;
      } else {
        v.kind = PrefValue::Kind::Int;
        v.number = std::get<std::int32_t>(*found);
      }
    }
    replay_.prefs.push_back(std::move(v));
  }
  InputSystem::Install(engine_).onApplied = [this](const InputEvent& e) {
    if (!inFrame_) return;
    // The 257th event of a frame is dropped and sets overflow_. Without all its input the race
    // would not play back the same, so Finish then saves nothing.
    if (frame_.input.size() >= kMaxEventsPerFrame)
      overflow_ = true;
    else
      frame_.input.push_back(e);
  };
  recording_ = true;
  // A frame already under way when the scene is built is not recorded; the first one kept is
  // opened by the next BeginFrame.
  inFrame_ = false;
  overflow_ = false;
  ended_ = false;
  pausedBeforeFrame_.reset();
  clicksBeforeFrame_.clear();
  startTime_ = engine_.time().time;
  poses_ = PoseSampler(startTime_);
}

void ReplayRecorder::ApplicationPaused(bool paused) {
  // Of several changes before one frame, the last wins.
  if (recording_) pausedBeforeFrame_ = paused;
}

void ReplayRecorder::ButtonClicked(const std::string& path) {
  if (!recording_) return;
  if (clicksBeforeFrame_.size() >= kMaxClicksPerFrame || path.size() > 256)
    overflow_ = true;
  else
    clicksBeforeFrame_.push_back(path);
}

void ReplayRecorder::BeginFrame() {
  if (!recording_) return;
  frame_ = Frame{};
  frame_.dt = engine_.time().unscaledDeltaTime;
  // The exchange empties the pending values, so each pause or click goes into one frame only.
  frame_.appPaused = std::exchange(pausedBeforeFrame_, std::nullopt);
  frame_.clicks = std::exchange(clicksBeforeFrame_, {});
  if (auto* ui = engine_.Get<UISystem>(); ui && ui->windowSize() != windowSize_)
    frame_.windowSize = windowSize_ = ui->windowSize();
  inFrame_ = true;
}

void ReplayRecorder::EndFrame() {
  if (!recording_ || !inFrame_) return;
  if (auto pose = poses_.Sample(); pose && replay_.poses.size() < kMaxPoses) replay_.poses.push_back(*pose);
  // ended_ keeps the first outcome seen, and "complete" wins if both flags are set. Frames go on
  // being recorded after it, until the next scene load or shutdown.
  if (UIManager* router = UIManager::Obj.get(); router && !ended_ && (router->IsLevelComplete || router->IsLevelFail)) {
    ended_ = true;
    replay_.outcome = router->IsLevelComplete ? "complete" : "fail";
    if (router->IsLevelComplete && replay_.singlePlayer) replay_.finishTime = router->ClockSpent;
  }
  CloseFrame();
}

void ReplayRecorder::CloseFrame() {
  // With no frame open this does nothing, so Start, Shutdown and the load handler can call it
  // without checking.
  if (!inFrame_) return;
  inFrame_ = false;
  if (replay_.frames.size() < kMaxFrames)
    replay_.frames.push_back(std::move(frame_));
  else
    overflow_ = true;
}

// Both callbacks capture this recorder, so they must not stay set after its race is over.
void ReplayRecorder::Unhook() {
  if (auto* input = engine_.Get<InputSystem>()) input->onApplied = nullptr;
  if (auto* videos = engine_.Get<VideoAdNetwork>()) videos->onEnded = nullptr;
}

void ReplayRecorder::Finish() {
  recording_ = false;
  // Comes before the early returns, so the hooks are released even when nothing is saved.
  Unhook();
  if (replay_.frames.empty()) return;
  // A multiplayer race draws its level as it starts: the file names the one raced.
  if (const int raced = LevelSelectionPage::CurrentLevel; raced >= 1 && raced <= 15) replay_.level = raced;
  if (overflow_) {
    Debug::LogWarning("replay not saved: the race had more input than a replay can hold");
    return;
  }
  lastSaved_ = library_.Save(replay_);
}

void ReplayRecorder::Shutdown() {
  if (recording_) {
    CloseFrame();
    Finish();
  }
  // The handler captures this object too; the number given at construction picks it out from the
  // other handlers.
  std::erase_if(engine_.scenes().loadedHandlers, [this](const auto& h) { return h.first == sceneHandler_; });
}

}  // namespace vt::replay
