// A race played in the window (SDL's own key, mouse and focus events) is
// recorded, and its replay without a window plays it as it was played; the
// windowed playback plays its recorded frames at each speed.
#include "app/replay_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/race_run.h"
#include "app/window_input.h"
#include "app/window_run.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "race/ingame_manager.h"
#include "race_pages/page_log.h"
#include "replay/replay_library.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

// The event is passed by value, and SDL copies it into its own queue, so the address of this
// parameter need not outlive the call.
void Push(SDL_Event e) { SDL_PushEvent(&e); }

// Only queues the change; a key stays down until its up event is pushed. The test below never
// releases UP, so the bus is driven to the end of the run.
void Key(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  Push(e);
}

// A left click at a canvas point, one event a frame, as SDL reports it.
void Click(WindowRun& run, const char* path) {
  GameObject* g = GameObject::Find(path);
  // A fatal assertion leaves only Click, not the test that called it; the test goes on with the
  // click missing.
  ASSERT_NE(g, nullptr) << path;
  test::ClickCanvas(run, g->GetComponent<UIRect>()->CanvasCenter());
}

TEST(ReplayWindowTest, AWindowedRaceReplaysWithoutAWindowAsItWasPlayed) {
  test::UseOffscreenWindowWithoutDisplay();
  const fs::path dir = fs::temp_directory_path() / ("vt-replay-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  test::ResetSharedState();
  IngameManager::isShieldActivated = false;
  Options o;
  o.dataDir = dir.string();
  o.offline = true;
  o.seed = 11;
  o.level = 2;
  std::vector<std::string> played;
  Vec3 busAt{0};
  {
    // The run ends with this block, before its recording is looked for on disk.
    WindowRun run(o, /*startRace=*/true, /*hidden=*/true);
    if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();
    run.engine().log().SetStderr(false);
    for (int i = 0; i < 20; ++i) run.Frame(1 / 60.f);
    Click(run, "RaceCanvas/ShieldPopup/Close");
    Key(SDL_SCANCODE_UP, true);
    // Each third frame lasts 1/45 s, the others 1/60 s: 50 / 45 + 100 / 60, about 2.8 s of
    // driving. A replay that assumed one fixed frame length would end elsewhere.
    for (int i = 0; i < 150; ++i) run.Frame(i % 3 ? 1 / 60.f : 1 / 45.f);  // uneven frames, as a window has
    Key(SDL_SCANCODE_RIGHT, true);
    for (int i = 0; i < 25; ++i) run.Frame(1 / 60.f);
    Key(SDL_SCANCODE_RIGHT, false);
    Click(run, "RaceCanvas/PauseBtn");
    for (int i = 0; i < 20; ++i) run.Frame(1 / 60.f);
    Key(SDL_SCANCODE_ESCAPE, true);  // the back key continues from the pause page
    // One frame between down and up, so that the press is handled apart from the release.
    run.Frame(1 / 60.f);
    Key(SDL_SCANCODE_ESCAPE, false);
    for (int i = 0; i < 90; ++i) run.Frame(1 / 60.f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    for (int i = 0; i < 10; ++i) run.Frame(1 / 60.f);
    // The pages and the bus's position are copied out here, while the engine that owns them still
    // lives.
    played = PageLog::Of(run.engine()).opened();
    busAt = IngameManager::Obj->_player->transform().position();
  }
  // Only the first page is pinned by name; the whole list is compared with the replay's further
  // down.
  ASSERT_GE(played.size(), 1u);
  EXPECT_EQ(played[0], "PausePage");

  std::vector<fs::path> files;
  for (auto& f : fs::directory_iterator(dir / "replays"))
    if (f.path().filename().string().rfind("race-", 0) == 0) files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  std::string why;
  auto replay = replay::ReplayLibrary::Load(files[0], &why);
  ASSERT_TRUE(replay) << why;
  EXPECT_TRUE(replay->windowed);
  // The windowed race has changed the shared statics, so they are reset before the second run.
  test::ResetSharedState();
  IngameManager::isShieldActivated = false;
  std::ostringstream out, err;
  // No seed or level is given here: the run has to take them from the recording. Its data folder
  // is a new one, inside dir so that the last line removes it too.
  Options headless;
  headless.headless = true;
  headless.dataDir = (dir / "replayed").string();
  RaceRun run(headless, out, err, std::move(*replay));
  run.engine().log().SetStderr(false);
  while (run.Step()) {
  }
  EXPECT_FALSE(run.player()->divergedAt()) << "left the recording at " << *run.player()->divergedAt() << " s";
  auto j = run.Summary();
  EXPECT_EQ(j["pages"], nlohmann::ordered_json(played));
  // Guards against an empty match: a bus that never moved would end in the same place in both
  // runs.
  EXPECT_GT(j["distance"].get<float>(), 20) << j.dump();
  EXPECT_LT(glm::distance(IngameManager::Obj->_player->transform().position(), busAt), 1e-4f) << "where the bus ended";
  fs::remove_all(dir);
}

TEST(PlaybackClockTest, EachSpeedPlaysItsShareOfRecordedFramesAndAPausePlaysNone) {
  // 600 frames are 10 s of recording, more than the 240 that the fastest case uses up.
  std::vector<replay::Frame> frames(600);
  for (auto& f : frames) f.dt = 1.f / 60;
  struct Case {
    float speed;
    bool paused;
    int frames;  // played in 60 drawn frames of 1/60 s
  };
  for (const Case& c :
       {Case{0.5f, false, 30}, Case{1, false, 60}, Case{2, false, 120}, Case{4, false, 240}, Case{4, true, 0}}) {
    SCOPED_TRACE(c.speed);
    PlaybackClock clock;
    size_t next = 0;
    int most = 0;
    for (int i = 0; i < 60; ++i) {
      // Steps says how many recorded frames to play from next; the caller moves next on. At speed
      // 0.5 each drawn frame earns half a recorded one, so 60 drawn frames play about 30.
      int steps = clock.Steps(1.0 / 60, c.speed, c.paused, frames, next);
      most = std::max(most, steps);
      next += static_cast<size_t>(steps);
    }
    EXPECT_NEAR(static_cast<double>(next), c.frames, 1);
    // No bursts: at most 1 step a drawn frame at speed 0.5, and at most 4 at speed 4.
    EXPECT_LE(most, static_cast<int>(std::ceil(c.speed)));
  }
  // The end of the recording: nothing more, and nothing owed.
  PlaybackClock clock;
  // 0.1 s at speed 4 asks for 24 frames of 1/60 s, but only 598 and 599 are left. The rest of that
  // time must not come back in the next call.
  EXPECT_EQ(clock.Steps(0.1, 4, false, frames, 598), 2);
  EXPECT_EQ(clock.Steps(0.1, 4, false, frames, 600), 0);
}

}  // namespace
}  // namespace vt::app
