// The windowed build under a virtual display: a race renders something that
// is not blank, within the triangle budget, and a click on the pause button's
// rectangle, sent as SDL events, opens the pause page. Runs under Xvfb when
// DISPLAY is set, else on SDL's offscreen driver; skipped when neither opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screenshot.h"
#include "app/window_input.h"
#include "app/window_run.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/net/picture_decode.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "race_pages/page_log.h"

namespace vt::app {
namespace {

// Drives a real WindowRun frame by frame, feeds it input through SDL's event queue and reads the
// result from the page log, the window or the files it saves. SetUp fills the shared options and
// folder before each test, and a test changes options before it builds the run that takes them. A
// pushed event takes effect only when later frames poll the queue, so frames follow each push.
// Where no window opens, the test is skipped.
class WindowSmokeTest : public ::testing::Test {
 protected:
  // SDL reads these variables when its video and audio start, so they are set once, before the
  // suite's first window.
  static void SetUpTestSuite() { test::UseOffscreenWindowWithoutDisplay(); }
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() / ("vt-window-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left this folder behind. Removing a path that does
    // not exist is no error.
    std::filesystem::remove_all(dir);
    options.dataDir = dir.string();
    options.offline = true;
    options.seed = 7;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  Options options;
};

TEST_F(WindowSmokeTest, RaceIsDrawnAndThePauseButtonOpensThePausePage) {
  options.level = 1;
  WindowRun run(options, /*startRace=*/true, /*hidden=*/true);
  if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();

  Picture shot;
  // 90 frames of 1/60 s are 1.5 s of race. Only the last one, i == 89, is copied into the picture.
  for (int i = 0; i < 90; ++i) ASSERT_TRUE(run.Frame(1 / 60.f, i == 89 ? &shot : nullptr));
  ASSERT_EQ(shot.width, run.renderer().width());
  // A frame of one flat colour has a variance of 0.
  EXPECT_GT(BrightnessVariance(shot), 200) << "the frame is blank";
  const RenderStats& stats = run.renderer().stats();
  EXPECT_GT(stats.scene.drawn, 10);
  EXPECT_GT(stats.scene.culled, 0) << "nothing behind the camera was culled";
  EXPECT_LT(stats.scene.triangles, 100000) << "over the 60 fps triangle budget";
  EXPECT_GT(stats.uiQuads, 10);

  GameObject* pause = GameObject::Find("RaceCanvas/PauseBtn");
  ASSERT_NE(pause, nullptr);
  auto& pages = PageLog::Of(run.engine());
  // None before the click, so the one counted afterwards comes from the click.
  EXPECT_EQ(std::count(pages.opened().begin(), pages.opened().end(), "PausePage"), 0);
  // The click itself runs three frames (move, press, release). The five after it give the page
  // time to open.
  test::ClickCanvas(run, pause->GetComponent<UIRect>()->CanvasCenter());
  for (int i = 0; i < 5; ++i) run.Frame(1 / 60.f);
  EXPECT_EQ(std::count(pages.opened().begin(), pages.opened().end(), "PausePage"), 1);
  // This search also finds a page that is switched off, hence the separate check that it is
  // active.
  GameObject* page = GameObject::FindIncludingInactive("PausePage");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->activeInHierarchy());

  // The pause shows an interstitial, drawn over everything until the player closes it.
  PublisherSdk* sdk = PublisherSdk::Of(run.engine());
  ASSERT_NE(sdk, nullptr);
  // Waits at most 120 frames, 2 s, for the ad. If none shows, the closing step is left out.
  for (int i = 0; i < 120 && !sdk->showing(); ++i) run.Frame(1 / 60.f);
  if (sdk->showing()) {
    run.Frame(1 / 60.f);
    GameObject* close = GameObject::Find("AdOverlay/Interstitial/Close");
    ASSERT_NE(close, nullptr);
    test::ClickCanvas(run, close->GetComponent<UIRect>()->CanvasCenter());
    EXPECT_FALSE(sdk->showing());
  }
}

TEST_F(WindowSmokeTest, LosingTheFocusPausesTheRace) {
  options.level = 2;
  WindowRun run(options, /*startRace=*/true, /*hidden=*/true);
  if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();
  for (int i = 0; i < 30; ++i) run.Frame(1 / 60.f);
  // Out of the shield offer first: a pause is not taken over it.
  if (GameObject* close = GameObject::Find("RaceCanvas/ShieldPopup/Close"))
    test::ClickCanvas(run, close->GetComponent<UIRect>()->CanvasCenter());
  for (int i = 0; i < 30; ++i) run.Frame(1 / 60.f);
  auto& pages = PageLog::Of(run.engine());
  // Stops here if the page is already open, since the count of one below would then say nothing
  // about the focus.
  ASSERT_EQ(std::count(pages.opened().begin(), pages.opened().end(), "PausePage"), 0);

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  for (int i = 0; i < 3; ++i) run.Frame(1 / 60.f);
  EXPECT_EQ(std::count(pages.opened().begin(), pages.opened().end(), "PausePage"), 1);
}

TEST_F(WindowSmokeTest, ScreenshotFlagSavesAPngOfTheWindowSize) {
  {
    // Probe: is there a display at all?
    WindowRun probe(options, false, true);
    // GTEST_SKIP returns from the whole test, not just this block. Otherwise the block's end
    // destroys the probe before RunWindowed opens its own window.
    if (!probe.ok()) GTEST_SKIP() << "no display: " << probe.error();
  }
  options.window.width = 640;
  options.window.height = 360;
  // Nothing in the test creates "shots", so the file can only appear if the run makes the folder.
  std::filesystem::path file = dir / "shots" / "race.png";
  options.window.screenshot = file.string();
  options.frames = 3;
  ASSERT_EQ(RunWindowed(options, /*startRace=*/true), 0);
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no PNG at " << file;
  std::stringstream bytes;
  bytes << in.rdbuf();
  net::DecodeOutcome png = net::DecodePicture(bytes.str(), "race.png", 1 << 24);
  ASSERT_TRUE(png.picture) << png.error;
  const Picture& p = *png.picture;
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 360);
  EXPECT_GT(BrightnessVariance(p), 200);
}

TEST_F(WindowSmokeTest, F12SavesIntoTheDataFoldersScreenshots) {
  WindowRun run(options, false, true);
  if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // e{} leaves the key's sym at zero, so the shortcut has to be recognised by its scancode.
  e.key.keysym.scancode = SDL_SCANCODE_F12;
  SDL_PushEvent(&e);
  run.Frame(1 / 60.f);
  // Asserted first because directory_iterator throws on a missing folder.
  ASSERT_TRUE(std::filesystem::is_directory(run.screenshotFolder()));
  auto it = std::filesystem::directory_iterator(run.screenshotFolder());
  // A default-made iterator is the end, so this means the folder is not empty.
  ASSERT_NE(it, std::filesystem::directory_iterator());
  EXPECT_EQ(it->path().extension(), ".png");
}

TEST_F(WindowSmokeTest, F11AndAltEnterToggleFullScreen) {
  WindowRun run(options, false, true);
  if (!run.ok()) GTEST_SKIP() << "no display: " << run.error();
  auto press = [&](SDL_Scancode s, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = s;
    // Pushing an event does not change SDL's own modifier state, so Alt has to travel in the
    // event.
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    for (int i = 0; i < 3; ++i) run.Frame(1 / 60.f);
  };
  ASSERT_FALSE(run.window().fullscreen());
  press(SDL_SCANCODE_F11, KMOD_NONE);
  EXPECT_TRUE(run.window().fullscreen());
  // Starts in full screen, so Alt+Enter must undo what F11 did: both keys flip one state.
  press(SDL_SCANCODE_RETURN, KMOD_LALT);
  EXPECT_FALSE(run.window().fullscreen());
  press(SDL_SCANCODE_RETURN, KMOD_NONE);  // Enter alone is a key for the game
  EXPECT_FALSE(run.window().fullscreen());
}

}  // namespace
}  // namespace vt::app
