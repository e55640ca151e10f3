#include "app/engine_setup.h"

#include <chrono>

#include "ads/ad_config_settings.h"
#include "ads/ad_manager.h"
#include "app/driving_input.h"
#include "app/gamepad_navigation.h"
#include "app/race_effect_sounds.h"
#include "app/stand_in_settings.h"
#include "content/assets.h"
#include "content/look_settings.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/gameservices/local_game_services.h"
#include "platform/input/input_system.h"
#include "platform/java/desktop_notifier.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/push_util_desktop.h"
#include "platform/java/web_view_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/data_file.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/null_renderer.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "replay/replay_recorder.h"
#include "scenes/build_list.h"
#include "startup/my_notification.h"

namespace vt::app {

namespace {

// The stand-ins' settings: defaults for this run, then the settings file, then the flags.
StandInSettings StandIns(const Options& options, RunMode mode, std::string* error) {
  StandInSettings s;
  // The more-apps list names icons on the publisher's host. A headless run counts
  // as reachable, so, as with the configuration host, it lists no games unless
  // its settings file names some: tests and the autopilot never reach out.
  if (mode == RunMode::Windowed) s.publisherSdk.moreAppsFile = content::Assets::Path("startup/more_apps.json");
  s.desktopNotifications = mode == RunMode::Windowed;
  if (options.standIns) {
    std::string why;
    std::optional<std::string> text = ReadDataFile(*options.standIns, 1 << 20, &why);
    if (text) why = ReadStandInSettings(*text, s);
    if (!why.empty()) {
      why = "stand-in settings " + *options.standIns + ": " + why;
      Debug::LogError(why + "; the stand-ins keep their defaults");
      if (error) *error = why;
      s = StandIns(Options{}, mode, nullptr);
    }
  }
  if (options.clock) s.clock = *options.clock;
  return s;
}

}  // namespace

std::unique_ptr<Engine> CreateEngine(const Options& options, RunMode mode, std::string* error) {
  auto engine = std::make_unique<Engine>();
  Engine& e = *engine;

  std::optional<std::filesystem::path> dataDir;
  if (options.dataDir) dataDir = *options.dataDir;
  std::filesystem::path folder = DataFolder(dataDir);
  // Every line goes to the data folder's log; the terminal gets warnings and
  // errors only, unless --verbose.
  e.log().SetFile((folder / "vantorra.log").string());
  e.log().SetStderrPrefix("vantorra: ");
  if (!options.verbose) e.log().SetStderrLevel(LogLevel::Warning);
  e.AddSubsystem<PrefStore>(folder / kPrefsFileName);

  unsigned long long seed =
      options.seed ? *options.seed
      : mode == RunMode::Headless
          ? 1ull
          : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  e.random().Seed(seed);

  InputSystem::Install(e);
  // A run with no window keeps the first launch's switch to full screen for a windowed one.
  UISystem::Install(e).SetFullScreenFixed(mode != RunMode::Windowed);
  AudioSystem::Of(e);
  TweenSystem::Of(e);
  // The window run adds the OpenGL renderer; headless runs draw nothing, so
  // they build no meshes either.
  if (mode == RunMode::Headless) {
    NullRenderer::Of(e);
    e.AddSubsystem<content::LookSettings>(false);
  }

  NetSettings net = mode == RunMode::Windowed ? NetSettings::Windowed() : NetSettings{};
  if (mode == RunMode::Headless) net.reachable = !options.offline;
  if (options.offline) {
    net.reachabilityMode = ReachabilityMode::Setting;
    net.reachable = false;
    net.offline = true;
  }
  if (options.caFile) net.caFile = *options.caFile;
  // A replay plays its recorded clicks again: an address one of them opens is
  // only recorded, never handed to the browser, whoever sent the file.
  if (options.replay) net.opener.clear();
  e.AddSubsystem<Network>(e, net);
  e.AddSubsystem<AdConfigSettings>(options.configHost          ? *options.configHost
                                   : mode == RunMode::Windowed ? std::string(kDefaultConfigHost)
                                                               : std::string());
  e.AddSubsystem<JavaBridge>(e);
  // The publisher SDK's, the web view's and the rewarded-video network's
  // desktop stand-ins, with their default scripts (answers after short
  // delays, videos finished), the notification plug-in's and the game
  // services' on the data folder.
  StandInSettings standIns = StandIns(options, mode, error);
  PublisherSdk::Install(e, standIns.publisherSdk);
  WebViewDesktop::Install(e);
  VideoAdNetwork::Of(e);
  if (options.notificationTag)
    e.Get<JavaBridge>()->intentExtras()[MyNotification::kCallbackExtra] = *options.notificationTag;
  PushUtilSettings push;
  push.file = folder / PushUtil::kFileName;
  push.clockStart = standIns.clock;
  if (standIns.desktopNotifications.value_or(false)) {
    push.show = [](const std::string& title, const std::string& text) {
      std::string why;
      if (ShowDesktopNotification(title, text, &why)) return true;
      Debug::Log("desktop notification not shown: " + why);
      return false;
    };
  }
  PushUtil::Install(e, std::move(push));
  standIns.gameServices.file = folder / LocalGameServices::kFileName;
  LocalGameServices::Install(e, standIns.gameServices);

  // Keyboard and gamepad focus on every page, and the hands on the bus, in
  // every run (scripts press keys too).
  GamepadNavigation::Create();
  DrivingInput::Create();
  if (options.cabView) VehicleSystem::Of(e).followView = FollowView::Cab;
  RaceEffectSounds::Create();
  // Every race is recorded, except the replay of one.
  if (!options.replay)
    e.AddSubsystem<replay::ReplayRecorder>(e, folder / replay::ReplayLibrary::kFolderName, mode == RunMode::Windowed,
                                           options.autopilot);
  scenes::RegisterBuildList();
  return engine;
}

}  // namespace vt::app
