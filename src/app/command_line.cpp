/*
 * Turns the program's arguments into a filled Options structure, or into one error message, and
 * holds the texts for the help and the version. The parser walks the arguments once from left to
 * right, splits off a value attached with "=", and matches the name against a chain of comparisons
 * whose branches write straight into the options. The first problem ends the parse, so a caller
 * must look at the error before it uses the options. Rules that span several flags are checked
 * after the walk, so the order in which flags were typed does not matter to them.
 */
#include "app/command_line.h"

#include <charconv>

namespace vt::app {

namespace {

// Succeeds when the whole of `s` is one number that fits T. An empty string, leading spaces, a
// leading "+" and an overflow all give false. `out` may have been written even so: "12x" stores 12
// and then fails because the "x" is left over. The callers therefore return an error at once on
// false.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  // from_chars ignores the locale, so "0.5" reads the same on every system. For an unsigned T it
  // does not accept a minus sign.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// An error leaves by one of two ways: `value` writes r.error and the branch returns `r`, or the
// branch builds a new result from `o` and its own message. In both cases the options hold whatever
// was stored before the failure, possibly including the rejected number.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // These record that a flag was typed, which the options alone cannot tell: "--stake 500",
  // "--max-seconds 600" and "--sessions 3" leave the same numbers as the defaults. The checks
  // after the loop need the difference.
  bool stakeGiven = false, maxSecondsGiven = false, sessionsGiven = false;
  // The loop counts by index because `value` moves `i` past an argument it consumes.
  for (size_t i = 0; i < args.size(); ++i) {
    // "--level=3" is "--level 3".
    std::string a = args[i];
    std::optional<std::string> inlineValue;
    // The rfind from position 0 is a prefix test, so a single-dash argument such as "-v=1" is not
    // split and ends as an unknown option. The split is at the first "=", so "--script=a=b" gives
    // the name "--script" and the value "a=b".
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
    }
    // Starts false for each argument and is set by `value`. The check at the end of the loop body
    // uses it to refuse a value attached to a flag that takes none.
    bool valueTaken = false;
    // Fetches the current option's value: the attached one if there is one, even if empty,
    // otherwise the next argument, which is then skipped by the loop. The next argument is taken
    // whatever it looks like, so in "--frames -5" the "-5" reaches the range check and is quoted
    // in its message. On false r.error is already set, and the branch has just to return `r`.
    auto value = [&](std::string& out) -> bool {
      valueTaken = true;
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this flag, so a bad option later on the line still gives an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--seed") {
      // Read into a plain number first because the option is an optional, which stays empty when
      // no seed is given. Being unsigned, it makes "-1" fail in ParseNumber with no range check.
      unsigned long long s = 0;
      if (!value(v)) return r;
      if (!ParseNumber(v, s)) return {o, "--seed needs a whole number, got '" + v + "'"};
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      // "--data-dir=" yields an empty value, not a missing one, so `value` succeeds and the
      // emptiness has to be tested here. The file name options below do the same.
      if (v.empty()) return {o, "--data-dir needs a folder"};
      o.dataDir = v;
    } else if (a == "--frames") {
      // Signed, so that a negative count is parsed and then refused by the range test. 0 is
      // accepted.
      long long n = 0;
      if (!value(v)) return r;
      if (!ParseNumber(v, n) || n < 0) return {o, "--frames needs a count of 0 or more, got '" + v + "'"};
      o.frames = n;
    } else if (a == "--script") {
      if (!value(v)) return r;
      o.script = v;
    } else if (a == "--race") {
      o.race = true;
    } else if (a == "--level") {
      // Set by the presence of the flag, not by its number: "--level 1" equals the default level
      // but still asks for a race. --multiplayer and --stake set it too, and the --replay check
      // relies on that.
      o.startRace = true;
      if (!value(v)) return r;
      if (!ParseNumber(v, o.level) || o.level < 1 || o.level > 15)
        return {o, "--level needs a level from 1 to 15, got '" + v + "'"};
    } else if (a == "--multiplayer") {
      o.multiplayer = true;
      o.startRace = true;
    } else if (a == "--stake") {
      stakeGiven = o.startRace = true;
      if (!value(v)) return r;
      if (!ParseNumber(v, o.stake) || (o.stake != 500 && o.stake != 1000 && o.stake != 2500))
        return {o, "--stake needs 500, 1000 or 2500, got '" + v + "'"};
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--camera") {
      if (!value(v)) return r;
      if (v != "chase" && v != "cab") return {o, "--camera needs chase or cab, got '" + v + "'"};
      // Assigned both ways, so the last --camera on the line wins: "--camera cab --camera chase"
      // ends with false.
      o.cabView = v == "cab";
    } else if (a == "--video") {
      if (!value(v)) return r;
      if (v != "finished" && v != "skipped" && v != "failed" && v != "none")
        return {o, "--video needs finished, skipped, failed or none, got '" + v + "'"};
      o.video = v;
    } else if (a == "--max-seconds") {
      maxSecondsGiven = true;
      if (!value(v)) return r;
      // Written as !(x > 0) and not as x <= 0 because from_chars also reads "nan", and any
      // comparison with NaN is false. This form refuses it.
      if (!ParseNumber(v, o.maxSeconds) || !(o.maxSeconds > 0))
        return {o, "--max-seconds needs a number of seconds above 0, got '" + v + "'"};
    } else if (a == "--window") {
      // --window and --fullscreen both write these two fields, so the later of them decides the
      // mode.
      o.window.modeChosen = true;
      o.window.fullscreen = false;
      // The size is optional: "--window" alone only keeps the game in a window.
      const bool sized = inlineValue || (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] >= '0' &&
                                         args[i + 1][0] <= '9');
      // An attached value always counts as a size, while a separate one must begin with a digit:
      // "--window 800x600" takes it, "--window --show-fps" leaves the next option alone. Skipping
      // the rest of the loop body loses no check, since there is no attached value here.
      if (!sized) continue;
      if (!value(v)) return r;
      // For "1280x720" the "x" is at 4, so the width is read from "1280" and the height from
      // "720". The test for a missing "x" must stay first in the condition below, because the
      // substr calls depend on the position. "800x600x2" fails, as "600x2" is not a whole number.
      size_t x = v.find('x');
      // Locals, so a refused size leaves the default width and height in the options.
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 160 ||
          h < 120 || w > 16384 || h > 16384)
        return {o, "--window needs a size WIDTHxHEIGHT of at least 160x120, got '" + v + "'"};
      o.window.width = w;
      o.window.height = h;
    } else if (a == "--fullscreen") {
      o.window.fullscreen = true;
      o.window.modeChosen = true;
    } else if (a == "--show-fps") {
      o.window.showFps = true;
    } else if (a == "--no-vsync") {
      o.window.vsync = false;
    } else if (a == "--render-scale") {
      if (!value(v)) return r;
      float scale = 0;
      if (v == "auto") {
        // Clears a fraction set by an earlier --render-scale; the empty optional is what stands
        // for automatic.
        o.window.renderScale.reset();
      } else if (!ParseNumber(v, scale) || !(scale >= 0.25f && scale <= 1)) {
        return {o, "--render-scale needs auto or a fraction from 0.25 to 1, got '" + v + "'"};
      } else {
        // Reached with a fraction from 0.25 to 1, both ends included. The negated range test above
        // also turns away NaN.
        o.window.renderScale = scale;
      }
    } else if (a == "--no-focus-pause") {
      o.window.pauseOnFocusLoss = false;
    } else if (a == "--screenshot") {
      if (!value(v)) return r;
      if (v.empty()) return {o, "--screenshot needs a file name"};
      o.window.screenshot = v;
    } else if (a == "--config-host") {
      if (!value(v)) return r;
      if (v.rfind("https://", 0) != 0) return {o, "--config-host needs an https:// address, got '" + v + "'"};
      while (!v.empty() && v.back() == '/') v.pop_back();
      // Stored without trailing slashes, however many were typed, so the same host has one form
      // here.
      o.configHost = v;
    } else if (a == "--replay") {
      if (!value(v)) return r;
      if (v.empty()) return {o, "--replay needs a file name"};
      o.replay = v;
    } else if (a == "--ca-file") {
      if (!value(v)) return r;
      if (v.empty()) return {o, "--ca-file needs a file name"};
      o.caFile = v;
    } else if (a == "--stand-ins") {
      if (!value(v)) return r;
      if (v.empty()) return {o, "--stand-ins needs a file name"};
      o.standIns = v;
    } else if (a == "--clock") {
      long long t = 0;
      if (!value(v)) return r;
      // 0 is a valid time. It stays distinct from no --clock at all because the option is an
      // optional.
      if (!ParseNumber(v, t) || t < 0) return {o, "--clock needs seconds since 1970, got '" + v + "'"};
      o.clock = t;
    } else if (a == "--notification-tag") {
      if (!value(v)) return r;
      o.notificationTag = v;
    } else if (a == "--notifications") {
      o.listNotifications = true;
    } else if (a == "--simulate-ads") {
      if (!value(v)) return r;
      if (v.empty()) return {o, "--simulate-ads needs a configuration file"};
      o.simulateAds = v;
    } else if (a == "--sessions") {
      sessionsGiven = true;
      if (!value(v)) return r;
      if (!ParseNumber(v, o.sessions) || o.sessions < 1 || o.sessions > 1000)
        return {o, "--sessions needs a count from 1 to 1000, got '" + v + "'"};
    } else {
      // Stray words that are not options end here too. The message shows the name without its
      // attached value, so "--foo=3" is reported as "--foo".
      r.error = "unknown option '" + a + "' (see --help)";
      return r;
    }
    // Catches "--race=1" and the like: the branch ran and set its flag without calling `value`, so
    // the attached text would otherwise be dropped unnoticed.
    if (inlineValue && !valueTaken) return {o, a + " takes no value"};
  }
  // Flags the run would silently ignore.
  const bool window = !o.headless && !o.race;
  // --race counts as a run without a window even when --headless is not given.
  if (o.window.screenshot && !window) return {o, "--screenshot needs the window (not --headless or --race)"};
  // startRace stands for --level, --multiplayer and --stake together. This test comes before the
  // one for --stake alone, so "--replay F --stake 500" gets this message.
  if (o.replay && (o.race || o.startRace || o.autopilot || o.video || o.script))
    return {o,
            "--replay plays the recorded race as it was; it takes no --race, --level, --multiplayer, --stake, "
            "--autopilot, --video or --script"};
  // Tests that the flag was typed, not the amount, so "--stake 500" without --multiplayer is
  // refused although 500 is the default.
  if (stakeGiven && !o.multiplayer) return {o, "--stake needs --multiplayer"};
  if (maxSecondsGiven && !o.race) return {o, "--max-seconds ends a --race run; it needs --race"};
  if (sessionsGiven && !o.simulateAds) return {o, "--sessions counts --simulate-ads sessions; it needs --simulate-ads"};
  return r;
}

std::string VersionText() { return VT_VERSION; }

// The limits, defaults and accepted words are written out by hand in this text. A change to a
// check in ParseCommandLine or to a default in Options has to be repeated here.
std::string HelpText() {
  // A raw string: line breaks, quotes and backslashes are printed as they stand. It ends at the
  // first closing parenthesis directly followed by a double quote, so that pair must not appear
  // inside the text.
  return R"(vantorra: a bus racing game

Usage:
  vantorra [options]                the game, in a window
  vantorra --level N [--multiplayer] a race in the window at once (keys: arrows or WASD, P pauses,
                                    Escape is the back key; gamepads; mouse or touch on the wheel and pedals)
  vantorra --headless [options]     the same game with no window, stepped at 60 frames a second

Options:
  --help                 this text
  --version              the game's version
  --verbose, -v          every log line on the terminal too (default: warnings and errors;
                         every line goes to vantorra.log in the data folder)
  --headless             run without a window (tests, benchmarks, the scenario runner)
  --seed S               seed of the random generator (default: 1 headless, the clock otherwise)
  --data-dir DIR         folder of the saved progress (default: $XDG_DATA_HOME/vantorra,
                         else ~/.local/share/vantorra)
  --offline              no network: downloads fail at once, the network reads as unreachable
  --window [WxH]         in a window, of this size (default 1280x720); F11 or Alt+Enter toggles
                         full screen. The first launch switches to full screen once, unless
                         --window or --fullscreen is given
  --fullscreen           start in full screen
  --show-fps             show the frame rate from the start (F3 shows or hides it)
  --no-focus-pause       keep playing when the window loses the focus (default: pause)
  --no-vsync             do not wait for the display's refresh, nor hold 60 frames a second
  --render-scale S       draw the 3D scene at S (0.25 to 1) of the window's resolution, the
                         interface always at full resolution (default auto: lowered while frames
                         miss 60 a second, raised again when they have room)
  --screenshot FILE      render --frames frames (default 1), save them as the PNG FILE, exit;
                         F12 saves a screenshot in the data folder's "screenshots" folder
  --frames N             headless: stop after N frames (after the script, if one is given;
                         with --race, at most N frames)
  --script FILE          run the scenario script FILE (commands below), from the splash (which
                         goes on to the menu); with --race, during the race; in the window,
                         before the first frame is shown (with --screenshot: a page's picture)
  --race                 headless: run one race in "Theme_1" and print one JSON line of its result
                         (the last line on standard output; log lines go to standard error)
  (a value may also follow its flag after "=": --level=3)
  --level N              the race's level, 1 to 15 (default 1; multiplayer draws one of 1 to 5)
  --multiplayer          a race against one computer-driven bus instead of the clock
  --stake S              the multiplayer stake: 500, 1000 or 2500 (default 500)
  --autopilot            the player's bus drives itself along the racing line
  --camera V             the race's starting view: chase (behind the bus, the default) or cab
                         (the driver's seat, with the side mirrors); C or a press on the pad's
                         right stick switches it during a race
  --video R              how every rewarded video of the run ends: finished, skipped, failed,
                         or none (no video ready)
  --max-seconds T        end the race run after T seconds (default 600); a race otherwise ends
                         10 s of game time after it is won or lost
  --replay FILE          play the recorded race FILE back: in the window with the race camera
                         (Space or the pad's A pauses, 1-4 or the shoulder buttons set the speed
                         to 0.5x, 1x, 2x or 4x, Escape ends; or the buttons at the bottom); with
                         --headless, print its race line (as --race does), which matches the
                         recorded run's. Every race is recorded into the data folder's "replays"
                         folder (the last 20, and each level's best run: its ghost)
  --config-host URL      the host serving the ad configuration documents (https; default: the
                         game's host in a window, none in a headless run)
  --ca-file FILE         trust the certificates in FILE (PEM) instead of the system's
                         authorities for downloads (a configuration host of one's own)
  --stand-ins FILE       the desktop stand-ins' settings (JSON): the publisher SDK's start and ad
                         answers and its more-apps text, the notifications' clock, the game
                         services' sign-in (see src/app/stand_in_settings.h)
  --clock T              the notifications' clock at start, in seconds since 1970 (default: the system's)
  --notification-tag TAG start as if opened from the notification tagged TAG
  --notifications        print the pending notifications of the data folder, one JSON object a
                         line in due order (id, tag, title, text, due, special), and exit
  --simulate-ads FILE    the ad-policy simulation: --sessions N (default 3) launches of the game,
                         headless on a data folder of their own, each a scripted session (races
                         won by the autopilot and lost by a careless driver, revives by video,
                         retries) with FILE as the common ad configuration; prints per session
                         and in total the interstitials by page and network, the shows refused
                         by the spacing, the popups and the minutes of play between
                         interstitials (the same --seed gives the same figures)
  --sessions N           the number of --simulate-ads sessions, 1 to 1000

Race result (--race), keys of the JSON line: outcome ("complete", "fail" or "none"), level,
single_player, clock, damage, money_before, money_after, levels_unlock_before,
levels_unlock_after, is_player_first, is_ai_first, pages (page classes opened, in order),
interstitials and videos (placements shown, in order), frames, traffic_spawned, collisions,
damage_events (collisions that cost the bus strength), distance (metres along the route),
top_speed (km/h).

Scenario script: one command a line; empty lines and lines starting with # are skipped.
  frames N               advance N frames
  seconds S              advance S seconds of real time (whole frames)
  click PATH             click the button at PATH (object names from the scene root,
                         joined by "/"); the button must be shown and interactable
  keydown KEY            press a key (names as Escape, Return, Space, A, Alpha1, F12,
                         LeftArrow); Escape is the back key; in a race the keys
                         drive the bus as in the window (arrows, WASD, R resets)
  keyup KEY              release a key
  type TEXT              type TEXT (the rest of the line, UTF-8) into the text field that has
                         the focus, and run one frame
  back                   the back key (Escape) pressed and released, over two frames
  focus DIR              move the keyboard focus up, down, left or right (an arrow key)
  press                  press the focused button (Enter)
  focused                print the path of the widget the keyboard focus is on, as one JSON line
  wait-scene NAME [S]    run frames until the scene NAME is loaded, at most S seconds
                         (default 600); not loaded by then ends the run as an error
  wait-active PATH [S]   run frames until the object at PATH is shown, at most S seconds
  exit-ad WHAT           the publisher SDK's exit ad from now on: none (not loaded), loaded
                         (shown, then closed by the player) or quit (the player leaves through it)
  setint KEY VALUE       store an integer preference
  setstring KEY VALUE    store a string preference (VALUE is the rest of the line)
  pref KEY               print the preference KEY as one JSON line
  state PATH             print the object at PATH as one JSON line: active in hierarchy,
                         text, fill amount, interactable, position, local position
  shared                 print what the scenes share as one JSON line: the level, the mode, the
                         stake, "next" from a won race, the sound flag and the listener volume
  tree                   print the scene's object tree as one JSON line
  log TEXT               print the log lines so far that contain TEXT, as one JSON line
  load SCENE             load the scene named SCENE at the end of the next frame
An unknown command, a missing object, or a click on a hidden or non-interactable
button ends the run with exit code 2 and a message naming the script line.
)";
}

}  // namespace vt::app
