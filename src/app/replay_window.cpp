/*
 * Plays a recording in a window at a speed the viewer picks. Each pass of RunReplayWindowed
 * measures the wall time, PlaybackClock turns it into a number of recorded frames, and
 * PlaybackFrame takes that many from the player. PlaybackBar sees the window's events first and
 * only changes its own speed, pause and quit state, which the loop reads on its next pass. A
 * higher speed therefore steps more recorded frames for each drawn one and leaves their recorded
 * lengths alone.
 */
#include "app/replay_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/screenshot.h"
#include "app/window_run.h"
#include "platform/core/picture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "race_pages/page_widgets.h"
#include "replay/race_pose.h"

namespace vt::app {

namespace {

using namespace page_widgets;

constexpr int kSpeedCount = static_cast<int>(std::size(kReplaySpeeds));

// The bar: its pictures take no presses, so the recorded clicks beneath it
// reach the race as they did; the bar does its own hit tests on the window's events.
class PlaybackBar {
 public:
  explicit PlaybackBar(WindowRun& run) : run_(run) {
    GameObject* root = GameObject::Create("ReplayControls");
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 900;
    Quiet(Panel("Bar", root, {330, 652, 620, 60}, kBox));
    status_ = Label("Status", root, {340, 652, 185, 60}, "REPLAY", 20, kTitle, TextAnchor::MiddleLeft, true);
    // Pause has to be added first and the speeds after it in order: Press and Refresh take control
    // 0 as the pause button and control i + 1 as speed i.
    Add(root, "Pause", {530, 660, 130, 44}, "PAUSE");
    const char* names[] = {"0.5x", "1x", "2x", "4x"};
    // The buttons start at x 670, 738, 806 and 874, so the last ends at 934, inside the bar's
    // right edge at 950. The names need one entry for each of kReplaySpeeds, in the same order.
    for (int i = 0; i < kSpeedCount; ++i) Add(root, names[i], {670.f + 68.f * i, 660, 60, 44}, names[i]);
    Refresh();
  }

  float speed() const { return kReplaySpeeds[speed_]; }
  bool paused() const { return paused_; }
  bool quit() const { return quit_; }

  // Takes every key, pointer, touch and pad event from the race.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
        // Repeats are swallowed, or holding Space would flip the pause over and over.
        if (e.key.repeat) return true;
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_SPACE:
          case SDL_SCANCODE_P:
            TogglePause();
            break;
          case SDL_SCANCODE_1:
          case SDL_SCANCODE_2:
          case SDL_SCANCODE_3:
          case SDL_SCANCODE_4:
            // The scancodes of 1 to 4 follow one another, so key 3 gives index 2, the "2x" button.
            SetSpeed(e.key.keysym.scancode - SDL_SCANCODE_1);
            break;
          case SDL_SCANCODE_LEFT:
            SetSpeed(speed_ - 1);
            break;
          case SDL_SCANCODE_RIGHT:
            SetSpeed(speed_ + 1);
            break;
          case SDL_SCANCODE_ESCAPE:
            quit_ = true;
            break;
          default:
            break;
        }
        return true;
      case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) TogglePause();
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) SetSpeed(speed_ - 1);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) SetSpeed(speed_ + 1);
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) quit_ = true;
        return true;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse press, marked SDL_TOUCH_MOUSEID. Taking both
        // would toggle the pause twice for one tap.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) Press(e.button.x, e.button.y);
        return true;
      case SDL_FINGERDOWN: {
        int w = 0, h = 0;
        run_.window().Size(&w, &h);
        // Finger positions run from 0 to 1 across the window, so 0.5 in a window 1280 wide is x
        // 640.
        Press(static_cast<int>(e.tfinger.x * static_cast<float>(w)),
              static_cast<int>(e.tfinger.y * static_cast<float>(h)));
        return true;
      }
      // False passes the event on, so resizing and closing still reach the window's own handling.
      case SDL_WINDOWEVENT:
      case SDL_QUIT:
        return false;
      default:
        // Motion, wheel, key releases, text, axes: nothing of them is the race's.
        return e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED;
    }
  }

  // The status line: the race clock, the speed, paused or ended.
  void Show(bool ended) {
    char clock[32];
    int s = static_cast<int>(replay::RaceClock(0));
    // 95 seconds print as 01:35.
    std::snprintf(clock, sizeof clock, "%02d:%02d", s / 60, s % 60);
    std::string text = std::string("REPLAY ") + clock;
    if (ended) text += "  END";
    if (status_->text != text) status_->text = text;
  }

 private:
  struct Control {
    Rect rect;
    Image* back;
  };

  static GameObject* Quiet(GameObject* g) {
    for (Image* im : g->GetComponentsInChildren<Image>(true)) im->raycastTarget = false;
    for (Text* t : g->GetComponentsInChildren<Text>(true)) t->raycastTarget = false;
    return g;
  }

  void Add(GameObject* root, const std::string& name, Rect rect, const std::string& label) {
    GameObject* g = Quiet(Panel(name, root, rect, kBlue));
    Quiet(Label("Text", g, rect, label, 22, kLight, TextAnchor::MiddleCenter, true)->gameObject());
    controls_.push_back({rect, g->GetComponent<Image>()});
  }

  void Press(int x, int y) {
    auto* ui = run_.engine().Get<UISystem>();
    if (!ui) return;
    int w = 0, h = 0;
    run_.window().Size(&w, &h);
    // SDL counts y down from the top, while this conversion is given it up from the bottom: y 700
    // in a window 720 high becomes 20. The hit test is then in canvas units, whatever the window's
    // size.
    Vec2 c = ui->viewport().ScreenToCanvas({static_cast<float>(x), static_cast<float>(h - y)});
    for (size_t i = 0; i < controls_.size(); ++i) {
      const Rect& r = controls_[i].rect;
      // Edges count as inside; the controls have gaps between them, so one press hits at most one.
      if (c.x < r.x || c.y < r.y || c.x > r.x + r.width || c.y > r.y + r.height) continue;
      if (i == 0)
        TogglePause();
      else
        SetSpeed(static_cast<int>(i) - 1);
    }
  }

  void TogglePause() {
    paused_ = !paused_;
    Refresh();
  }
  void SetSpeed(int i) {
    // Clamped, so stepping below the slowest or above the fastest speed stays where it is.
    speed_ = std::clamp(i, 0, kSpeedCount - 1);
    Refresh();
  }
  void Refresh() {
    controls_[0].back->color = paused_ ? kOrange : kBlue;
    // Finds the label by the name Add gave it, so the two have to stay the same.
    if (Text* t = controls_[0].back->gameObject()->transform().Find("Text")->gameObject()->GetComponent<Text>())
      t->text = paused_ ? "PLAY" : "PAUSE";
    for (int i = 0; i < kSpeedCount; ++i)
      controls_[static_cast<size_t>(i) + 1].back->color = i == speed_ ? kGreen : kGrey;
  }

  WindowRun& run_;
  Text* status_ = nullptr;
  std::vector<Control> controls_;
  // An index into kReplaySpeeds, not a factor; playback starts on the "1x" button.
  int speed_ = 1;
  bool paused_ = false;
  bool quit_ = false;
};

}  // namespace

// Keeps a debt of recorded time in owed_ and pays it off in whole frames. With 0.025 s of wall
// time at 2x the debt grows by 0.05, which pays for two frames of 0.02 s and carries 0.01 over to
// the next call. It only looks at the frames from `next` on; the caller advances the player.
int PlaybackClock::Steps(double wallSeconds, float speed, bool paused, const std::vector<replay::Frame>& frames,
                         size_t next) {
  // A stall counts as a tenth of a second, and the debt stays under half a second.
  if (!paused) owed_ = std::min(owed_ + std::min(wallSeconds, 0.1) * speed, 0.5);
  int steps = 0;
  // At most kMaxSteps frames are paid in one call, and what is still owed waits for the next.
  for (size_t i = next; i < frames.size() && steps < kMaxSteps && owed_ >= frames[i].dt; ++i, ++steps)
    owed_ -= frames[i].dt;
  // At the end of the recording the debt is dropped, as no frame is left to pay it with.
  if (next + static_cast<size_t>(steps) >= frames.size()) owed_ = 0;
  return steps;
}

int RunReplayWindowed(const Options& options, replay::Replay replay) {
  WindowRun run(options, false, false, std::move(replay));
  if (!run.ok()) {
    std::cerr << "vantorra: cannot open the game's window: " << run.error()
              << "\n  (run with --headless to print the replay's race line without a window)\n";
    return 1;
  }
  PlaybackBar bar(run);
  run.setEventHook([&bar](const SDL_Event& e) { return bar.Handle(e); });
  replay::ReplayPlayer& player = *run.player();
  const std::vector<replay::Frame>& frames = player.replay().frames;

  // An explicit --frames goes before the recording's length; with neither --frames nor
  // --screenshot the limit is -1, which means none.
  const bool shot = options.window.screenshot.has_value();
  // --screenshot alone pictures the end of the recording.
  const long long limit = options.frames ? *options.frames : shot ? static_cast<long long>(frames.size()) : -1;
  PlaybackClock clock;
  unsigned long long last = SDL_GetPerformanceCounter();
  while (!bar.quit() && (limit < 0 || run.frames() < limit)) {
    unsigned long long now = SDL_GetPerformanceCounter();
    double wall = static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
    last = now;
    // A scripted run (--frames) plays one recorded frame per drawn frame at 1x.
    if (limit >= 0) wall = 1.0 / 60;
    const int steps = clock.Steps(wall, bar.speed(), bar.paused(), frames, player.frameIndex());
    // The player has not moved yet, so the coming steps are added: END shows on the same drawn
    // frame as the recording's last one.
    bar.Show(player.frameIndex() + static_cast<size_t>(steps) >= frames.size());
    // With a limit of 300 the picture is taken when 299 frames are done, on the last pass of the
    // loop.
    const bool lastShot = shot && limit >= 0 && run.frames() + 1 >= limit;
    Picture picture;
    if (!run.PlaybackFrame(
            steps, [&player] { return player.NextFrame(); }, lastShot ? &picture : nullptr))
      break;
    if (lastShot) {
      std::string err;
      if (!WritePng(*options.window.screenshot, picture, &err)) {
        std::cerr << "vantorra: " << err << "\n";
        return 1;
      }
      std::cout << "screenshot saved: " << *options.window.screenshot << "\n";
    }
    // Without a swap interval the buffer swap does not wait for the display, so a short sleep
    // keeps the loop from using a whole core. Runs with a limit skip it and go as fast as they
    // can.
    if (limit < 0 && SDL_GL_GetSwapInterval() == 0) SDL_Delay(8);
  }
  return 0;
}

}  // namespace vt::app
