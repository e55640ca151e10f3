/*
 * Plays one race without a window, live from the options or from a recording, and reports it as
 * one JSON line. The RaceRun constructor builds the engine, adds the subsystems and loads the
 * scene; RunRace and RunReplayHeadless step it until Step returns false, then print Summary and
 * close the run. RaceWatch samples the race at each frame's end and ends it by asking the engine
 * to quit, which Step reads. Summary has to come before CloseForExit, which gives up the engine it
 * reads from.
 */
#include "app/race_run.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "ads/rewarded_video.h"
#include "app/ad_overlay.h"
#include "app/engine_setup.h"
#include "app/race_autopilot.h"
#include "app/scenario_runner.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/bus_recovery.h"
#include "race/ingame_manager.h"
#include "race/spawn_ai_traffic.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/page_log.h"
#include "scenes/build_list.h"
#include "state/pref_keys.h"

namespace vt::app {

namespace {

// The rewarded-video game id; the splash initialises the network with it,
// and the race command starts past the splash.

int StoredInt(const char* key) { return PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key) : 0; }

}  // namespace

RaceWatch::RaceWatch(Engine& engine, double maxSeconds, long long maxFrames)
    : engine_(engine), maxSeconds_(maxSeconds), maxFrames_(maxFrames) {}

void RaceWatch::EndFrame() {
  if (over_) return;
  if (IngameManager* race = IngameManager::Obj.get()) {
    // Copied every frame while the race exists, so Summary can report the last values without
    // touching the race's objects.
    damage_ = race->DamageAmount;
    GameObject* bus = race->_player.get();
    if (auto* vc = bus ? bus->GetComponent<VehicleController>() : nullptr) topSpeed_ = std::max(topSpeed_, vc->speed());
    if (BusRecovery* recovery = BusRecovery::Obj.get()) distance_ = recovery->progress();
  }
  if (UIManager* router = UIManager::Obj.get()) {
    if (router_.get() != router) {
      // A new race (a retry): its own ending counts.
      router_ = router;
      ended_ = false;
      outcome_ = "none";
      topSpeed_ = distance_ = 0;
    }
    // The first ending seen is kept: later changes of the flags neither alter the outcome nor
    // restart the wait. With both flags set, "complete" wins.
    if (!ended_ && (router->IsLevelComplete || router->IsLevelFail)) {
      ended_ = true;
      endedAt_ = engine_.time().time;
      outcome_ = router->IsLevelComplete ? "complete" : "fail";
    }
  }
  const TimeState& t = engine_.time();
  // A race that ends at game time 95 quits at 105. The time limit counts unscaled time instead, so
  // a slowed or stopped game clock cannot hold it off, and a negative maxFrames_ means no frame
  // limit.
  if ((ended_ && t.time - endedAt_ >= kAfterEnding) || t.unscaledTime >= maxSeconds_ ||
      (maxFrames_ >= 0 && t.frameCount >= maxFrames_)) {
    over_ = true;
    engine_.RequestQuit();
  }
}

RaceRun::RaceRun(const Options& options, std::ostream& out, std::ostream& err, std::optional<replay::Replay> replay)
    : options_(options), out_(out), err_(err) {
  // The engine is created from the options, so a replay handed over without a path gets a
  // placeholder name there; a given path is kept.
  if (replay) options_.replay = options_.replay.value_or("replay");
  engine_ = CreateEngine(options_, RunMode::Headless);
  Engine& e = *engine_;
  if (replay) {
    // The recording says how long the run is, and how it was driven.
    const bool autopilot = replay->autopilot, windowed = replay->windowed;
    // The replay is moved away here, which is why its two flags were copied out first.
    player_ = &e.AddSubsystem<replay::ReplayPlayer>(e, std::move(*replay), true);
    // An infinite time limit is never reached, so the command line's limit cannot cut a recording
    // short; its frame count bounds the run instead.
    watch_ = &e.AddSubsystem<RaceWatch>(e, std::numeric_limits<double>::infinity(),
                                        static_cast<long long>(player_->frameCount()));
    if (autopilot) e.AddSubsystem<RaceAutopilot>();
    if (windowed) AdOverlay::CreateForPlayer(e);
    player_->Begin();
  } else {
    watch_ = &e.AddSubsystem<RaceWatch>(e, options_.maxSeconds, options_.frames ? *options_.frames : -1);
    if (options_.autopilot) e.AddSubsystem<RaceAutopilot>();

    VideoAdNetwork& videos = VideoAdNetwork::Of(e);
    // Skipped when the network is already initialised, so it is not set up twice.
    if (!videos.isInitialized()) videos.Initialize(kRewardedVideoGameId);
    if (options_.video) {
      // "none" leaves no video ready to show; a word that ParseVideoResult does not know changes
      // nothing.
      if (*options_.video == "none")
        videos.settings().ready = false;
      else if (auto result = ParseVideoResult(*options_.video))
        videos.settings().result = *result;
    }

    // These statics are set before the scene loads below, so its objects start with this run's
    // parameters.
    Menu::isSinglePlayer = !options_.multiplayer;
    LevelSelectionPage::CurrentLevel = options_.level;
    SelectMultiLevel::BetAmount = options_.stake;
  }
  // Read before the race loads, so what it earns or unlocks shows as the difference from the
  // values Summary reads afterwards. A key never stored counts as 0.
  moneyBefore_ = StoredInt(pref_key::money);
  unlockBefore_ = StoredInt(pref_key::LEVELSUNLOCK);
  SceneManager::LoadSceneImmediately(scenes::kRaceScene);
}

RaceRun::~RaceRun() {
  // The engine is null after CloseForExit, so a closed run does not quit a second time.
  if (engine_) engine_->Quit();
}

void RaceRun::CloseForExit() {
  engine_->Quit();
  // Done by hand, because the engine released below never runs its destructor.
  engine_->ShutdownSubsystems();
  // Left to the process's end on purpose: no object of the race, component
  // or subsystem writes anything when it goes (only its memory would be
  // handed back, one allocation at a time).
  (void)engine_.release();
}

int RaceRun::RunScript() {
  if (!options_.script) return 0;
  ScenarioRunner runner(*engine_, out_, err_);
  return runner.RunFile(*options_.script);
}

bool RaceRun::Step() {
  // The engine's own count is compared, so frames stepped by a script are included: after a script
  // of 100 frames, --frames 300 leaves 200.
  if (engine_->quitRequested()) return false;
  // --frames N: at most N frames (0: the race as built, not stepped).
  if (options_.frames && engine_->time().frameCount >= *options_.frames) return false;
  float dt = ScenarioRunner::kFrame;
  if (player_) {
    // Playback steps by the recorded length of each frame in place of the fixed kFrame, and is
    // over when the player has none left.
    std::optional<float> next = player_->NextFrame();
    if (!next) return false;
    dt = *next;
  }
  engine_->Step(dt);
  // RaceWatch may have asked to quit during this step, so it is checked again and no further frame
  // runs.
  return !engine_->quitRequested();
}

nlohmann::ordered_json RaceRun::Summary() const {
  Engine& e = *engine_;
  auto strings = [](const std::vector<std::string>& v) { return nlohmann::ordered_json(v); };
  const PublisherSdk* sdk = PublisherSdk::Of(e);
  const TrafficStats& traffic = TrafficStats::Of(e);
  // An ordered_json object keeps its keys in the order written here, which is the order of the
  // printed line. Without a publisher SDK, "interstitials" is an empty array.
  return {
      {"outcome", watch_->outcome()},
      {"level", LevelSelectionPage::CurrentLevel},
      {"single_player", Menu::isSinglePlayer},
      {"clock", UIManager::GameTimer},
      {"damage", watch_->damage()},
      {"money_before", moneyBefore_},
      {"money_after", StoredInt(pref_key::money)},
      {"levels_unlock_before", unlockBefore_},
      {"levels_unlock_after", StoredInt(pref_key::LEVELSUNLOCK)},
      {"is_player_first", LevelCompletePage::IsPlayerFirst},
      {"is_ai_first", LevelCompletePage::IsAiFirst},
      {"pages", strings(PageLog::Of(e).opened())},
      {"interstitials", sdk ? strings(sdk->shown()) : nlohmann::ordered_json::array()},
      {"videos", strings(VideoAdNetwork::Of(e).shown())},
      {"frames", e.time().frameCount},
      {"traffic_spawned", traffic.spawned},
      {"collisions", traffic.playerCollisions},
      {"damage_events", traffic.damageEvents},
      {"distance", watch_->distance()},
      {"top_speed", watch_->topSpeed()},
  };
}

int RunRace(const Options& options) {
  RaceRun run(options, std::cout, std::cerr);
  // A failing script skips the stepping only: the result line is still printed, and the script's
  // code is returned.
  int code = run.RunScript();
  // A script that fails ends the run where it stopped.
  if (code == 0)
    while (run.Step()) {
    }
  std::cout.flush();
  std::cout << run.Summary().dump() << "\n";
  std::cout.flush();
  run.CloseForExit();
  return code;
}

int RunReplayHeadless(const Options& options, replay::Replay replay) {
  RaceRun run(options, std::cout, std::cerr, std::move(replay));
  while (run.Step()) {
  }
  // A race that left its recording is said on standard error, and in the code.
  const int code = run.player()->divergedAt() ? 1 : 0;
  std::cout.flush();
  std::cout << run.Summary().dump() << "\n";
  std::cout.flush();
  run.CloseForExit();
  return code;
}

}  // namespace vt::app
