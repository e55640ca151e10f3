#include "app/engine_setup.h"

#include <chrono>

#include "app/gamepad_navigation.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/java/java_bridge.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/java/web_view_desktop.h"
#include "platform/net/network.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/null_renderer.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/build_list.h"

namespace vt::app {

std::unique_ptr<Engine> CreateEngine(const Options& options, RunMode mode) {
  auto engine = std::make_unique<Engine>();
  Engine& e = *engine;

  std::optional<std::filesystem::path> dataDir;
  if (options.dataDir) dataDir = *options.dataDir;
  std::filesystem::path folder = DataFolder(dataDir);
  if (mode == RunMode::Windowed) e.log().SetFile((folder / "vantorra.log").string());
  e.AddSubsystem<PrefStore>(folder / kPrefsFileName);

  unsigned long long seed =
      options.seed ? *options.seed
      : mode == RunMode::Headless
          ? 1ull
          : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  e.random().Seed(seed);

  InputSystem::Install(e);
  UISystem::Install(e);
  AudioSystem::Of(e);
  TweenSystem::Of(e);
  // The window run adds the OpenGL renderer; headless runs draw nothing.
  if (mode == RunMode::Headless) NullRenderer::Of(e);

  NetSettings net = mode == RunMode::Windowed ? NetSettings::Windowed() : NetSettings{};
  if (mode == RunMode::Headless) net.reachable = !options.offline;
  if (options.offline) {
    net.reachabilityMode = ReachabilityMode::Setting;
    net.reachable = false;
    net.offline = true;
  }
  e.AddSubsystem<Network>(e, net);
  e.AddSubsystem<JavaBridge>(e);
  // The publisher SDK's, the web view's and the rewarded-video network's
  // desktop stand-ins, with their default scripts (answers after short
  // delays, videos finished).
  PublisherSdk::Install(e);
  WebViewDesktop::Install(e);
  VideoAdNetwork::Of(e);

  // Keyboard and gamepad focus on every page, in every run (scripts press keys too).
  GamepadNavigation::Create();
  scenes::RegisterBuildList();
  return engine;
}

}  // namespace vt::app
