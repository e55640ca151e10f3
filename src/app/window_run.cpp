#include "app/window_run.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ads/rewarded_video.h"
#include "app/ad_overlay.h"
#include "app/engine_setup.h"
#include "app/fps_overlay.h"
#include "app/race_autopilot.h"
#include "app/race_sounds.h"
#include "app/rasteriser_threads.h"
#include "app/scenario_runner.h"
#include "app/screenshot.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_mixer.h"
#include "platform/audio/synth_clips.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_driver.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_system.h"
#include "race/ingame_manager.h"
#include "replay/replay_recorder.h"
#include "scenes/build_list.h"

namespace vt::app {

namespace {

// The rewarded-video game id the splash initialises the network with; a
// race started from the command line starts past the splash.

// Ticks of SDL's performance counter a second.
double Frequency() { return static_cast<double>(SDL_GetPerformanceFrequency()); }

// The frame-rate box's quality name: the 3D pass's resolution.
std::string QualityName(const RenderScaleControl& scale) {
  const int percent = static_cast<int>(scale.scale() * 100 + 0.5f);
  std::string name = percent >= 100 ? "Full" : "Scale " + std::to_string(percent) + "%";
  return scale.automatic() ? name + " (auto)" : name;
}

}  // namespace

WindowRun::WindowRun(const Options& options, bool startRace, bool hidden, std::optional<replay::Replay> replay)
    : options_(options), renderScale_(options.window.renderScale) {
  if (replay) options_.replay = options_.replay.value_or("replay");
  music_ = synth::MakeSoundsInBackground();
  WindowConfig config;
  config.width = options.window.width;
  config.height = options.window.height;
  config.fullscreen = options.window.fullscreen;
  config.hidden = hidden;
  config.vsync = options.window.vsync;
  config.depthBuffer = WindowDepthBufferFor(ExpectedRasteriserThreads());
  window_ = GameWindow::Open(config, &error_);
  if (!window_) return;
  swapWaits_ = SDL_GL_GetSwapInterval() != 0;

  auto engine = CreateEngine(options_, RunMode::Windowed);
  Engine& e = *engine;
  auto& renderer = e.AddSubsystem<GlRenderer>();
  if (!renderer.Init(&error_)) {
    error_ = "the renderer cannot run here: " + error_;
    window_.reset();
    return;
  }
  renderer_ = &renderer;
  engine_ = std::move(engine);
  SpreadRasteriserThreads();
  Debug::Log(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", OpenGL " + window_->glVersion());

  std::optional<std::filesystem::path> dir;
  if (options_.dataDir) dir = *options_.dataDir;
  dataFolder_ = DataFolder(dir);

  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  input_ = std::make_unique<SdlInputDriver>(InputSystem::Install(e));
  input_->OpenAttachedControllers();
  Resized();

  std::string audioError;
  if (auto mixer = SdlMixer::Open(&audioError))
    AudioSystem::Of(e).SetMixer(std::move(mixer));
  else
    Debug::LogWarning("sound: " + audioError + "; playing silently");

  // The player closes the stand-ins' ads and videos here.
  // A replay of a headless race closes its ads as that race did.
  AdOverlay* overlay = replay && !replay->windowed ? AdOverlay::Create() : AdOverlay::CreateForPlayer(e);
  // Said once on screen; the log has the details.
  if (const auto* store = e.Get<PrefStore>(); store && store->readOnly())
    overlay->Notify("Saved progress is read-only: it cannot be written now. Changes are kept until it can.");
  else if (store && !store->persistent())
    overlay->Notify("Progress cannot be saved in " + store->file().parent_path().string() + " (see the log).");
  RaceSounds::Create();
  FpsOverlay::Create(options_.window.showFps);
  // The game's full-screen switches follow the window, unless the command
  // line (or a hidden window) settled the mode.
  UISystem& ui = UISystem::Install(e);
  ui.SetFullScreen(window_->fullscreen());
  ui.SetFullScreenFixed(options_.window.modeChosen || hidden);
  if (replay ? replay->autopilot : options_.autopilot) e.AddSubsystem<RaceAutopilot>();

  if (replay) {
    player_ = &e.AddSubsystem<replay::ReplayPlayer>(e, std::move(*replay), false);
    player_->Begin();
    SceneManager::LoadSceneImmediately(scenes::kRaceScene);
  } else if (startRace) {
    VideoAdNetwork& videos = VideoAdNetwork::Of(e);
    if (!videos.isInitialized()) videos.Initialize(kRewardedVideoGameId);
    Menu::isSinglePlayer = !options_.multiplayer;
    LevelSelectionPage::CurrentLevel = options_.level;
    SelectMultiLevel::BetAmount = options_.stake;
    SceneManager::LoadSceneImmediately(scenes::kRaceScene);
  } else {
    SceneManager::LoadSceneImmediately(scenes::kSplashScene);
  }
  lastCounter_ = SDL_GetPerformanceCounter();
}

WindowRun::~WindowRun() {
  if (music_.joinable()) music_.join();
  if (engine_) {
    if (!engine_->quitRequested()) engine_->Quit();
    engine_.reset();  // the renderer frees its GPU objects while the context lives
  }
  input_.reset();
  window_.reset();
}

void WindowRun::Resized() {
  int w = 0, h = 0, dw = 0, dh = 0;
  window_->Size(&w, &h);
  window_->DrawableSize(&dw, &dh);
  input_->SetWindowSize(w, h);
  if (auto* ui = engine_->Get<UISystem>()) ui->SetWindowSize({static_cast<float>(w), static_cast<float>(h)});
  renderer_->SetFramebufferSize(dw, dh);
}

void WindowRun::SetFocus(bool focused) {
  // A replay plays the pauses it recorded, not the window's.
  if (player_) return;
  auto* recorder = engine_->Get<replay::ReplayRecorder>();
  if (!focused) {
    if (auto* in = engine_->Get<InputSystem>()) in->ReleaseAll();
    if (options_.window.pauseOnFocusLoss && !pausedByFocus_) {
      pausedByFocus_ = true;
      engine_->SetApplicationPaused(true);
      if (recorder) recorder->ApplicationPaused(true);
    }
  } else if (pausedByFocus_) {
    pausedByFocus_ = false;
    engine_->SetApplicationPaused(false);
    if (recorder) recorder->ApplicationPaused(false);
  }
}

void WindowRun::HandleWindowEvent(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      Resized();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      SetFocus(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetFocus(true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    default:
      break;
  }
}

bool WindowRun::PollEvents() {
  if (!ok() || closed_) return false;
  frameStart_ = SDL_GetPerformanceCounter();
  input_->SyncTextInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      closed_ = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) HandleWindowEvent(e);
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      SDL_Scancode s = e.key.keysym.scancode;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (s == SDL_SCANCODE_F11 || (alt && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER))) {
        window_->ToggleFullscreen();
        UISystem::Install(*engine_).SetFullScreen(window_->fullscreen());
        Resized();
        continue;
      }
      if (s == SDL_SCANCODE_F12) screenshotRequested_ = true;
    }
    if (e.type != SDL_WINDOWEVENT && eventHook_ && eventHook_(e)) continue;
    input_->Handle(e);
  }
  if (closed_) {
    engine_->Quit();
    return false;
  }
  return true;
}

float WindowRun::Measure() {
  unsigned long long now = SDL_GetPerformanceCounter();
  float measured = static_cast<float>(static_cast<double>(now - lastCounter_) / Frequency());
  lastCounter_ = now;
  // Without vsync nothing in the loop waits for the display, and the whole
  // interval is work: the busy time alone would miss a rasteriser still
  // drawing after the swap returned (the next frame waits for it).
  const double intervalMs = measured * 1000.0;
  if (frames_ > 0) renderScale_.Record(options_.window.vsync ? lastBusyMs_ : intervalMs, intervalMs);
  renderer_->setRenderScale(renderScale_.scale());
  RenderSettings::setQualityLevelName(QualityName(renderScale_));
  return measured;
}

void WindowRun::Present(Picture* capture) {
  ++frames_;
  // A switch to or from full screen that the game asked for in this frame.
  if (UISystem& ui = UISystem::Install(*engine_); !ui.fullScreenFixed() && ui.fullScreen() != window_->fullscreen()) {
    window_->SetFullscreen(ui.fullScreen());
    ui.SetFullScreen(window_->fullscreen());
    Resized();
  }
  if (capture) *capture = renderer_->ReadPixels();
  if (screenshotRequested_) {
    screenshotRequested_ = false;
    std::filesystem::path file = NextScreenshotPath(dataFolder_);
    std::string err;
    if (WritePng(file, capture ? *capture : renderer_->ReadPixels(), &err))
      Debug::Log("screenshot saved: " + file.string());
    else
      Debug::LogWarning("screenshot not saved: " + err);
  }
  // A swap that waits for the display's refresh is not work: leave it out
  // of the busy time, so that the render scale sees the room left.
  const unsigned long long beforeSwap = SDL_GetPerformanceCounter();
  window_->Swap();
  const unsigned long long end = swapWaits_ ? beforeSwap : SDL_GetPerformanceCounter();
  lastBusyMs_ = static_cast<double>(end - frameStart_) / Frequency() * 1000.0;
}

bool WindowRun::Frame(std::optional<float> dt, Picture* capture) {
  if (!PollEvents()) return false;
  float measured = Measure();
  // A stall (a dragged window, a breakpoint) counts as a tenth of a second.
  // Measured times are kept on a grid of 1/1920 s (60 a second are 32 steps
  // of it): the frames of a race then mostly repeat one time, which keeps its
  // recording small.
  float step = dt ? *dt : std::round(std::clamp(measured, 0.f, 0.1f) * 1920.f) / 1920.f;
  engine_->Step(step);
  Present(capture);
  return !engine_->quitRequested();
}

bool WindowRun::PlaybackFrame(int steps, const std::function<std::optional<float>()>& next, Picture* capture) {
  if (!PollEvents()) return false;
  Measure();
  int stepped = 0;
  for (; stepped < steps; ++stepped) {
    std::optional<float> dt = next();
    if (!dt) break;
    engine_->Step(*dt);
  }
  if (stepped == 0) renderer_->Render();
  Present(capture);
  return !engine_->quitRequested();
}

int RunWindowed(const Options& options, bool startRace) {
  WindowRun run(options, startRace);
  if (!run.ok()) {
    std::cerr << "vantorra: cannot open the game's window: " << run.error()
              << "\n  (run with --headless to play without a window)\n";
    return 1;
  }
  // A script runs first, stepping the engine (drawn, not shown): it brings a
  // page up for a screenshot.
  if (options.script) {
    ScenarioRunner runner(run.engine(), std::cout, std::cerr);
    if (int code = runner.RunFile(*options.script)) return code;
  }
  const bool shot = options.window.screenshot.has_value();
  const long long limit = options.frames ? *options.frames : shot ? 1 : -1;
  // Where vsync was asked for but the driver has none, hold about 60 frames a second.
  const bool paced = options.window.vsync && SDL_GL_GetSwapInterval() == 0;
  while (limit < 0 || run.frames() < limit) {
    unsigned long long start = SDL_GetPerformanceCounter();
    Picture picture;
    bool last = limit >= 0 && run.frames() + 1 >= limit;
    if (!run.Frame(std::nullopt, shot && last ? &picture : nullptr)) break;
    if (shot && last) {
      std::string err;
      if (!WritePng(*options.window.screenshot, picture, &err)) {
        std::cerr << "vantorra: " << err << "\n";
        return 1;
      }
      std::cout << "screenshot saved: " << *options.window.screenshot << "\n";
    }
    if (paced) {
      double spent =
          static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
      if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
  }
  return 0;
}

}  // namespace vt::app
