#pragma once
// The race command: one race in "Theme_1" from the command line's race
// parameters, with the autopilot, scripted videos and a scenario script if
// asked (its keys drive the bus through the same DrivingInput as a window), ending 10 s of game time after the race is
// won or lost or after the run's time limit, with one JSON line of its result.
//
//   RaceRun run(options, std::cout, std::cerr);
//   while (run.Step()) { ... poke the race between frames ... }
//   std::cout << run.Summary().dump() << "\n";
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "race/ui_manager.h"
#include "replay/replay_player.h"

namespace vt::app {

// What the race run sees of a race, sampled at the end of every frame. A
// subsystem, so that frames stepped by a scenario script count too; it asks
// the engine to quit once the run is over.
class RaceWatch : public Subsystem {
 public:
  static constexpr double kAfterEnding = 10;  // seconds of game time

  RaceWatch(Engine& engine, double maxSeconds, long long maxFrames);

  void EndFrame() override;
  bool over() const { return over_; }
  // "complete", "fail" or "none": the current (or last) race's ending.
  const std::string& outcome() const { return outcome_; }
  float damage() const { return damage_; }
  // Metres along the route that the player's bus reached, and its top speed (km/h).
  float distance() const { return distance_; }
  float topSpeed() const { return topSpeed_; }

 private:
  Engine& engine_;
  double maxSeconds_;
  long long maxFrames_;
  std::string outcome_ = "none";
  float damage_ = 100;
  float distance_ = 0;
  float topSpeed_ = 0;
  bool ended_ = false;
  double endedAt_ = 0;
  Ref<UIManager> router_;  // the router of the race being watched
  bool over_ = false;
};

class RaceRun {
 public:
  // Sets the static race parameters from `options` and loads "Theme_1"; with
  // `replay`, the recorded race is played back instead, frame by frame.
  RaceRun(const Options& options, std::ostream& out, std::ostream& err,
          std::optional<replay::Replay> replay = std::nullopt);
  ~RaceRun();
  RaceRun(const RaceRun&) = delete;
  RaceRun& operator=(const RaceRun&) = delete;

  Engine& engine() { return *engine_; }
  RaceWatch& watch() { return *watch_; }
  // The replay being played back, or null.
  replay::ReplayPlayer* player() { return player_; }

  // Runs the script if one was given (0, or the runner's error code).
  int RunScript();
  // Steps one frame; false once the run is over.
  bool Step();
  // The result line's fields.
  nlohmann::ordered_json Summary() const;
  // Ends the run as the engine's end would (quit, the store's last commit,
  // the replay written, files closed) and lets go of the engine without
  // taking its objects down one by one: for a process that ends straight
  // after, whose memory the system takes back at once. Nothing of the run
  // may be used after.
  void CloseForExit();

 private:
  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Engine> engine_;
  RaceWatch* watch_ = nullptr;
  replay::ReplayPlayer* player_ = nullptr;
  int moneyBefore_ = 0;
  int unlockBefore_ = 0;
};

// The whole race command: script, race, JSON line. Returns the exit code,
// for the process to end with (the run is closed for exit).
int RunRace(const Options& options);
// --headless --replay: the recorded race played back, its JSON line; as
// RunRace, for the process to end with.
int RunReplayHeadless(const Options& options, replay::Replay replay);

}  // namespace vt::app
