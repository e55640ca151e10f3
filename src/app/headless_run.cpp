#include "app/headless_run.h"

#include <iostream>

#include "app/engine_setup.h"
#include "app/race_autopilot.h"
#include "app/scenario_runner.h"
#include "scenes/build_list.h"

namespace vt::app {

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
  std::string error;
  auto engine = CreateEngine(options, RunMode::Headless, &error);
  if (!error.empty()) {
    err << "vantorra: " << error << "\n";
    return 2;
  }
  if (options.autopilot) engine->AddSubsystem<RaceAutopilot>();
  // The runner sees the log from the first scene load on.
  ScenarioRunner runner(*engine, out, err);
  SceneManager::LoadSceneImmediately(scenes::kSplashScene);

  int code = 0;
  if (options.script) code = runner.RunFile(*options.script);
  if (code == 0 && options.frames) {
    for (long long i = 0; i < *options.frames && !engine->quitRequested(); ++i) engine->Step(ScenarioRunner::kFrame);
  }
  // A script may have quit the game already (the exit popup's yes); it quits once.
  if (!engine->quitRequested()) engine->Quit();
  out.flush();
  return code;
}

}  // namespace vt::app
