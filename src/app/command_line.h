#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

namespace vt::app {

// The windowed run's window and screenshots.
struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // --window or --fullscreen was given: the first launch's switch to full screen stays off.
  bool modeChosen = false;
  // The frame-rate box shows from the start (F3 toggles it).
  bool showFps = false;
  // Losing the window's focus pauses the game (the pause page in a race).
  bool pauseOnFocusLoss = true;
  // Render --frames frames (default 1), save this PNG, exit.
  std::optional<std::string> screenshot;
  // Wait for the display's refresh (off for measuring frame times).
  bool vsync = true;
  // The 3D pass's resolution as a fraction of the window's; none: chosen
  // from the measured frame times (--render-scale).
  std::optional<float> renderScale;
};

struct Options {
  bool help = false;
  bool version = false;
  // Info lines on the terminal too (they always go to the data folder's log).
  bool verbose = false;
  bool headless = false;
  std::optional<unsigned long long> seed;
  std::optional<std::string> dataDir;
  bool offline = false;
  // The host serving the ad configuration documents; none: the windowed run's
  // default host, and no configuration download in a headless run.
  std::optional<std::string> configHost;
  // A certificate file that downloads trust instead of the system's
  // authorities (a configuration host of one's own).
  std::optional<std::string> caFile;
  std::optional<long long> frames;
  std::optional<std::string> script;
  WindowOptions window;

  // The race command: a race in "Theme_1" from the static race parameters.
  bool race = false;
  int level = 1;
  // A level or a mode was given: the window starts that race at once.
  bool startRace = false;
  bool multiplayer = false;
  int stake = 500;
  bool autopilot = false;
  // --camera cab: races start in the driver's seat view instead of the chase view.
  bool cabView = false;
  // "finished", "skipped", "failed" or "none" (no video ready), for every rewarded video.
  std::optional<std::string> video;
  double maxSeconds = 600;

  // Play this recorded race back: in the window, or headless printing its
  // race line.
  std::optional<std::string> replay;

  // The desktop stand-ins' settings file (see app/stand_in_settings.h).
  std::optional<std::string> standIns;
  // The notifications' clock at start-up, in seconds since 1970.
  std::optional<long long> clock;
  // The tag of the notification that launched the game.
  std::optional<std::string> notificationTag;
  // Print the pending notifications and exit.
  bool listNotifications = false;
  // --simulate-ads CONFIG.xml: the ad-policy simulation on that configuration (app/ad_simulation.h).
  std::optional<std::string> simulateAds;
  int sessions = 3;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// Every flag and every script command.
std::string HelpText();
// The game's version, e.g. "0.1.0".
std::string VersionText();

}  // namespace vt::app
