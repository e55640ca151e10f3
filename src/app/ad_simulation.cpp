/*
 * Plays whole sessions of the game headless with a scripted player and reports how often ads,
 * popups and rewarded videos came up under a given configuration. RunAdSimulation checks the
 * document, then runs the sessions one after another on one temporary data folder, so progress
 * carries over from session to session. RunSession steps the engine frame by frame, reads which
 * scene and page are up, and answers them as a player would. Observers on the ad manager fill a
 * Tally, which is printed per session and summed for the total. One random generator serves all
 * the player's choices, so adding or removing a draw shifts the choices that follow.
 */
#include "app/ad_simulation.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/engagement_popups.h"
#include "ads/config_document.h"
#include "ads/pn_rate_ig.h"
#include "app/engine_setup.h"
#include "app/scenario_runner.h"
#include "content/autopilot.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_system.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/level_complete_page.h"
#include "race_pages/level_fail_page.h"
#include "race_pages/resume_page.h"
#include "scenes/build_list.h"
#include "state/pref_keys.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;
using PageType = AdManager::PageType;

// Seconds the scripted player spends where it stops (unscaled time).
constexpr double kMenuSeconds = 3;
// These stays must pass before the player acts, which gives a page time to ask for its ads.
constexpr double kLevelCompleteSeconds = 4;
constexpr double kLevelFailSeconds = 3;
constexpr double kLastMenuSeconds = 5;
// A race that has not ended by then is given up; a session stops at its cap.
constexpr double kRaceCap = 900;
// Four hours, or 14400 s, of unscaled engine time, not of the time the simulation itself takes.
constexpr double kSessionCap = 4 * 3600;

// What one session (or all of them) saw of the ad policy.
struct Tally {
  std::map<std::string, int> shownByPage;
  // Indexed by network code, 1 to 3. An interstitial whose network is not activated still counts
  // as shown, under 0.
  std::array<int, 4> shownByCode{};  // [0]: no network activated
  std::map<std::string, int> refusedByPage;
  int noSlot = 0;
  std::map<std::string, int> popups;
  // Rewarded videos asked of the ad manager, by network code ([0]: none); by no slot.
  std::array<int, 4> videosByCode{};
  int videosNoSlot = 0;
  // Time between neighbouring interstitials of one session; n shown interstitials give n - 1 gaps.
  std::vector<double> gapMinutes;
  int won = 0, lost = 0, revives = 0, retries = 0, videos = 0;
  double playMinutes = 0;

  int Shown() const { return shownByCode[0] + shownByCode[1] + shownByCode[2] + shownByCode[3]; }
  int Refused() const {
    int n = 0;
    for (const auto& [page, count] : refusedByPage) n += count;
    return n;
  }
  // A new field of Tally must be added here too, or the total leaves it out. Gaps are appended one
  // by one rather than averaged, so the total's mean weighs each gap alike, whatever session it
  // came from.
  void Add(const Tally& t) {
    for (const auto& [k, v] : t.shownByPage) shownByPage[k] += v;
    for (size_t i = 0; i < shownByCode.size(); ++i) shownByCode[i] += t.shownByCode[i];
    for (const auto& [k, v] : t.refusedByPage) refusedByPage[k] += v;
    for (const auto& [k, v] : t.popups) popups[k] += v;
    for (size_t i = 0; i < videosByCode.size(); ++i) videosByCode[i] += t.videosByCode[i];
    videosNoSlot += t.videosNoSlot;
    gapMinutes.insert(gapMinutes.end(), t.gapMinutes.begin(), t.gapMinutes.end());
    noSlot += t.noSlot;
    won += t.won, lost += t.lost, revives += t.revives, retries += t.retries, videos += t.videos;
    playMinutes += t.playMinutes;
  }
};

std::string Minutes(double m) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << m;
  return s.str();
}

// Gives text such as " (a 2, b 1)" in key order, with its own leading space, or nothing for an
// empty map, so that it can be put straight after a number.
std::string Counts(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [k, v] : counts) out += (out.empty() ? " (" : ", ") + k + " " + std::to_string(v);
  return out.empty() ? out : out + ")";
}

void Print(std::ostream& out, const std::string& title, const Tally& t) {
  out << title << ": races " << t.won + t.lost << " (won " << t.won << ", lost " << t.lost << "), revives by video "
      << t.revives << ", retries " << t.retries << ", rewarded videos played " << t.videos << ", play "
      << Minutes(t.playMinutes) << " min\n";
  auto byNetwork = [&](const std::array<int, 4>& codes) {
    for (int code = 1; code <= 3; ++code)
      out << " " << code << " " << AdNetworkName(code) << " " << codes[static_cast<size_t>(code)] << ",";
    out << " not activated " << codes[0];
  };
  out << "  interstitials shown " << t.Shown() << Counts(t.shownByPage) << "; by network:";
  byNetwork(t.shownByCode);
  out << "\n";
  out << "  refused by spacing " << t.Refused() << Counts(t.refusedByPage) << "; no rotation slot " << t.noSlot << "\n";
  int popups = 0;
  for (const auto& [k, v] : t.popups) popups += v;
  out << "  popups " << popups << Counts(t.popups) << "\n";
  // Requests without a rotation slot are part of this sum, although they belong to no network
  // code.
  out << "  rewarded videos asked of the ad manager "
      << t.videosByCode[0] + t.videosByCode[1] + t.videosByCode[2] + t.videosByCode[3] + t.videosNoSlot
      << "; by network:";
  byNetwork(t.videosByCode);
  out << ", no rotation slot " << t.videosNoSlot << "\n";
  out << "  minutes between interstitials:";
  // Must return before the mean and the extremes: with no gaps the division would be by zero and
  // the minimum and maximum would point past the end.
  if (t.gapMinutes.empty()) {
    out << " none\n";
    return;
  }
  double sum = 0;
  for (double g : t.gapMinutes) sum += g;
  const auto [lo, hi] = std::minmax_element(t.gapMinutes.begin(), t.gapMinutes.end());
  out << " mean " << Minutes(sum / static_cast<double>(t.gapMinutes.size())) << ", shortest " << Minutes(*lo)
      << ", longest " << Minutes(*hi) << " (gaps " << t.gapMinutes.size() << ")\n";
}

// Reads CONFIG through the common-document reader on a bare ad manager;
// empty when it reads whole, else why not.
std::string CheckConfig(const std::string& text) {
  // A private engine keeps this trial reading apart from the sessions; it is gone when the
  // function returns. Its log is captured instead of printed, because the reader's own message is
  // the best reason to report.
  Engine engine;
  engine.log().SetStderr(false);
  LogCapture log;
  auto* ads = GameObject::Create("AdManager")->AddComponent<AdManager>();
  const CommonReadResult read = ApplyCommonDocument(text, *ads);
  if (read.complete) return {};
  for (const std::string& line : log.lines())
    if (line.find("Configuration") != std::string::npos) return line;
  // Used when the reader logged no line of its own. The tests go from the earliest failure to the
  // latest, so the first cause is the one named.
  return !read.parsed ? "not an XML document" : !read.rootOk ? "the root is not GameData" : "reading stopped";
}

// Drives with the keys held down and the wheel thrown from side to side,
// looking at nothing: it hits what stands by the road and runs out of clock.
class CarelessDriver {
 public:
  // Both references must outlive the driver; RunSession creates it after the engine and hands it
  // the shared generator.
  CarelessDriver(Engine& engine, std::mt19937_64& rng) : engine_(engine), rng_(rng) {}

  void Frame(double now) {
    InputSystem* in = engine_.Get<InputSystem>();
    if (!in) return;
    // The accelerator is pressed once and stays down until LetGo, so later frames deal with the
    // steering alone.
    if (!held_) {
      in->KeyDown(KeyCode::UpArrow);
      held_ = true;
    }
    if (now < nextTurn_) return;
    // The old key goes up before a new one goes down, so left and right are not held together.
    // Left, right and straight on are equally likely, and the choice stands for 0.4 to 1.6 s.
    if (steer_ != KeyCode::None) in->KeyUp(steer_);
    const int pick = std::uniform_int_distribution<int>(0, 2)(rng_);
    steer_ = pick == 0 ? KeyCode::LeftArrow : pick == 1 ? KeyCode::RightArrow : KeyCode::None;
    if (steer_ != KeyCode::None) in->KeyDown(steer_);
    nextTurn_ = now + std::uniform_real_distribution<double>(0.4, 1.6)(rng_);
  }
  // Call this when driving stops, or the keys stay down in the pages and the next race. Resetting
  // nextTurn_ to 0 lets the next drive pick a direction on its first frame.
  void LetGo() {
    InputSystem* in = engine_.Get<InputSystem>();
    if (!in) return;
    if (held_) in->KeyUp(KeyCode::UpArrow);
    if (steer_ != KeyCode::None) in->KeyUp(steer_);
    held_ = false;
    steer_ = KeyCode::None;
    nextTurn_ = 0;
  }

 private:
  Engine& engine_;
  std::mt19937_64& rng_;
  bool held_ = false;
  KeyCode steer_ = KeyCode::None;
  double nextTurn_ = 0;
};

bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }

// One launch of the game playing `races` races; false when it could not run.
bool RunSession(const Options& options, const std::string& config, std::mt19937_64& rng, Tally& tally,
                std::ostream& err) {
  std::string error;
  // A failure is reported through the text, so that is tested before the engine is used.
  auto engine = CreateEngine(options, RunMode::Headless, &error);
  if (!error.empty()) {
    err << "vantorra: " << error << "\n";
    return false;
  }
  Engine& e = *engine;
  e.log().SetStderr(options.verbose);
  SceneManager::LoadSceneImmediately(scenes::kSplashScene);
  e.Step(ScenarioRunner::kFrame);
  // Looked up after the start scene has loaded and a frame has run, since that scene is what
  // creates the ad manager.
  AdManager* ads = AdManager::instance.get();
  if (!ads) {
    err << "vantorra: the start scene made no ad manager\n";
    return false;
  }
  // In place of the download, which would land a moment later.
  ApplyCommonDocument(config, *ads);
  // Negative until the first interstitial, so that one forms no gap. It starts afresh in each
  // session, and the time between two launches is not counted.
  double lastShown = -1;
  ads->observer.interstitial = [&](std::optional<PageType> page, int code) {
    const std::string name = page ? PageTypeName(*page) : "direct";
    // The two special codes are sorted out before the clamp to 0..3, which would otherwise count
    // them as a network.
    if (code == AdManager::kNoSlot) {
      ++tally.noSlot;
    } else if (code == AdManager::kRefusedBySpacing) {
      ++tally.refusedByPage[name];
    } else {
      ++tally.shownByPage[name];
      ++tally.shownByCode[static_cast<size_t>(std::clamp(code, 0, 3))];
      // Gaps use game time, while the player's waits below use unscaled time. Interstitials at 120
      // s and 300 s give a gap of 3 minutes.
      const double now = e.time().time;
      if (lastShown >= 0) tally.gapMinutes.push_back((now - lastShown) / 60);
      lastShown = now;
    }
  };
  ads->observer.popup = [&](const char* popup) { ++tally.popups[popup]; };
  ads->observer.rewardedVideo = [&](int code) {
    if (code == AdManager::kNoSlot)
      ++tally.videosNoSlot;
    else
      ++tally.videosByCode[static_cast<size_t>(std::clamp(code, 0, 3))];
  };

  std::uniform_real_distribution<double> chance(0, 1);
  int racesLeft = std::uniform_int_distribution<int>(3, 5)(rng);
  CarelessDriver careless(e, rng);
  bool carelessRace = false;
  bool revived = false;
  bool offerAnswered = false;
  bool rateAnswered = false;
  // The race scene's router and the bus last given to the autopilot. A different object in either
  // place marks a new race or a new bus.
  Ref<UIManager> router;
  Ref<GameObject> driven;
  double sceneSince = 0, pageSince = -1, raceSince = 0;
  std::string scene;
  bool loadAsked = false;
  PublisherSdk* sdk = PublisherSdk::Of(e);

  auto startRace = [&] {
    // Mode and level are set before the load is asked for, so the race scene finds them in place.
    // The level is the stored unlock value held to 1..15: 16 becomes 15, and a missing value is 1.
    Menu::isSinglePlayer = true;
    LevelSelectionPage::CurrentLevel = std::clamp(PlayerPrefs::GetInt(pref_key::LEVELSUNLOCK, 1), 1, 15);
    SceneManager::LoadScene(scenes::kRaceScene);
  };
  // Runs before the player leaves the page, so the choice that follows sees racesLeft without the
  // race just finished.
  auto raceEnded = [&](bool won) {
    (won ? tally.won : tally.lost) += 1;
    --racesLeft;
    careless.LetGo();
    pageSince = -1;
  };

  while (!e.quitRequested()) {
    // Unscaled, so the player's waits run on while a page or a video has stopped the game's time.
    const double now = e.time().unscaledTime;
    // Reaching the cap ends the session but does not fail it: what was counted so far is kept and
    // reported.
    if (now > kSessionCap) {
      err << "vantorra: a session ran past " << kSessionCap << " s; it stops there\n";
      break;
    }
    // The player closes every interstitial the pages show.
    if (sdk && sdk->showing()) sdk->Close();
    // A first launch's welcome gift holds the way to the menu until the player claims it.
    if (WelcomeGiftPage* gift = WelcomeGiftPage::instance.get(); gift && gift->IsShowing()) gift->claimBtnClick();
    const std::string active = SceneManager::GetActiveScene().name;
    if (active != scene) {
      scene = active;
      sceneSince = now;
      loadAsked = false;
    }
    if (scene == scenes::kMenuScene) {
      if (racesLeft <= 0 && now - sceneSince >= kLastMenuSeconds) break;
      // The scene changes some time after the load is asked for; loadAsked stops the request from
      // being repeated on the frames between.
      if (racesLeft > 0 && !loadAsked && now - sceneSince >= kMenuSeconds) {
        startRace();
        loadAsked = true;
      }
    } else if (scene == scenes::kRaceScene) {
      UIManager* ui = UIManager::Obj.get();
      if (ui && ui != router.get()) {
        // A new race, or the same one again.
        router = ui;
        raceSince = now;
        // Drawn once per race: in 45 of 100 the careless driver plays, otherwise the autopilot, so
        // that both lost and won races occur.
        carelessRace = chance(rng) < 0.45;
        revived = offerAnswered = rateAnswered = false;
        pageSince = -1;
      }
      IngameManager* race = IngameManager::Obj.get();
      GameObject* bus = race ? race->_player.get() : nullptr;
      // Both drivers act only while the race is undecided and its controls are on screen, which
      // leaves out the time before the start and the end pages.
      const bool driving = ui && !ui->IsLevelComplete && !ui->IsLevelFail && race && Shown(race->Controlls.get());
      if (driving && carelessRace) careless.Frame(now);
      // The autopilot is engaged once per bus. Remembering the bus rather than a flag means that a
      // new race's bus is engaged again.
      if (driving && !carelessRace && bus && bus != driven.get()) {
        content::EngageAutopilot(*bus);
        driven = bus;
      }
      ResumePage* offer = ResumePage::Obj.get();
      if (offer && Shown(offer->gameObject())) {
        // The offer stays up for many frames; the flag makes the player answer it once. It is
        // cleared when the offer closes, so a later offer in the same race gets an answer too.
        if (!offerAnswered) {
          offerAnswered = true;
          careless.LetGo();
          // Seven times in ten the player tries a video, at most once per race. A second offer in
          // the same race is closed without a draw.
          if (!revived && chance(rng) < 0.7) {
            revived = true;
            offer->WatchVideo();
            // Without a network or a video ready the offer drains on.
            if (offer->videoPlaying()) ++tally.revives;
          } else {
            offer->CloseBtn();
          }
        }
      } else {
        offerAnswered = false;
      }
      // The router's rate popup at the third win: the player gives one to five stars.
      GameObject* ratePopup = ui ? ui->pn_rate.get() : nullptr;
      if (Shown(ratePopup) && !rateAnswered) {
        rateAnswered = true;
        ++tally.popups["in-race rate"];
        if (auto* rate = ratePopup->GetComponent<Pn_rateIG>()) {
          // The five ratings are equally likely. Five stars take their own path; one to four share
          // the other, which ends with a thank-you that also has to be pressed.
          const int stars = std::uniform_int_distribution<int>(1, 5)(rng);
          if (stars == 5) {
            rate->click_5star();
          } else {
            rate->click_4star();
            rate->click_thankyou();
          }
        }
      }
      LevelCompletePage* complete = LevelCompletePage::Obj.get();
      LevelFailPage* fail = LevelFailPage::Obj.get();
      const bool completeShown = complete && Shown(complete->gameObject());
      const bool failShown = fail && Shown(fail->gameObject());
      if ((completeShown || failShown) && pageSince < 0) {
        // From here on pageSince is no longer negative, so the draw for the coins video is not
        // repeated on the following frames.
        pageSince = now;
        // Now and then the player takes the page's coins for a video.
        if (chance(rng) < 0.3) {
          if (completeShown)
            complete->WatchVideo();
          else
            fail->WatchVideo();
        }
      }
      // The player stays for the video.
      if (VideoAdNetwork::Of(e).showing()) pageSince = std::max(pageSince, now - 1);
      // While a video plays, the line above keeps pageSince at now - 1 or later, so the wait
      // starts almost anew when it ends. For a page opened at 100 s with a video until 130 s,
      // pageSince is 129 and the level-complete page is left at about 133 s.
      if (completeShown && now - pageSince >= kLevelCompleteSeconds) {
        raceEnded(true);
        if (chance(rng) < 0.5)
          complete->Next();
        else
          complete->Home();
      } else if (failShown && now - pageSince >= kLevelFailSeconds) {
        raceEnded(false);
        // A retry needs a race left in the session, and then happens six times in ten; otherwise
        // the player goes home to the menu.
        if (racesLeft > 0 && chance(rng) < 0.6) {
          ++tally.retries;
          fail->Next();
        } else {
          fail->Home();
        }
      } else if (!completeShown && !failShown && now - raceSince > kRaceCap) {
        err << "vantorra: a race ran past " << kRaceCap << " s; the player leaves it\n";
        // Restarting the clock keeps this branch from running again, and from counting a second
        // loss, on the frames before the menu has loaded.
        raceSince = now;
        careless.LetGo();
        --racesLeft;
        ++tally.lost;
        SceneManager::LoadScene(scenes::kMenuScene);
      }
    }
    e.Step(ScenarioRunner::kFrame);
  }
  tally.playMinutes = e.time().time / 60;
  // Read before Quit, from the video network's own list of what it has shown, so it covers revive
  // videos and coins videos alike.
  tally.videos = static_cast<int>(VideoAdNetwork::Of(e).shown().size());
  e.Quit();
  return true;
}

}  // namespace

// Returns 0 when all sessions ran, 1 when one could not run, and 2 when the document cannot be
// read or is not whole. The simulateAds option must be set, as it is dereferenced untested.
int RunAdSimulation(const Options& options, std::ostream& out, std::ostream& err) {
  const std::string& path = *options.simulateAds;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    err << "vantorra: --simulate-ads: cannot read " << path << "\n";
    return 2;
  }
  if (const std::string why = CheckConfig(text.str()); !why.empty()) {
    err << "vantorra: --simulate-ads: " << path << " is not a whole common configuration document: " << why << "\n";
    return 2;
  }

  // A folder of its own, so that no player's progress is read or changed;
  // the sessions are launches one after another on it.
  Options run = options;
  const unsigned long long seed = options.seed.value_or(1);
  // The process id in the name keeps two simulations running at the same time off each other's
  // data; a leftover folder of the same name is emptied first.
  const fs::path folder = fs::temp_directory_path() / ("vantorra-ad-simulation-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  run.dataDir = folder.string();
  run.headless = true;

  out << "Ad policy simulation of " << path << ": sessions " << options.sessions << ", seed " << seed << "\n";
  std::mt19937_64 rng(seed);
  Tally total;
  int code = 0;
  for (int s = 1; s <= options.sessions; ++s) {
    // With seed 1 the engines get 2, 3, 4 and so on, so the launches differ from one another,
    // while the player's choices come from the generator seeded above.
    run.seed = seed + static_cast<unsigned long long>(s);
    Tally tally;
    // A session that could not run is neither printed nor added. The total of the earlier ones is
    // still printed and the folder still removed.
    if (!RunSession(run, text.str(), rng, tally, err)) {
      code = 1;
      break;
    }
    Print(out, "session " + std::to_string(s), tally);
    total.Add(tally);
  }
  Print(out, "total", total);
  std::error_code ignored;
  // The error-code form does not throw, so a folder that cannot be removed leaves the result of
  // the simulation as it is.
  fs::remove_all(folder, ignored);
  return code;
}

}  // namespace vt::app
