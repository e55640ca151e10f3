#pragma once
// Records every race the engine runs into the data folder's replay library:
// from the moment the race scene is built (the race parameters, the
// preferences the race reads, the random generator's state) through every
// frame (its time, the device input it applied, the application pausing, the
// window's size, a skipped rewarded video) to the next scene load or the end
// of the run, with a pose of the player's bus every kPoseInterval of the race
// clock (the ghost drives those).
#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "replay/race_pose.h"
#include "replay/replay_format.h"
#include "replay/replay_library.h"

namespace vt::replay {

class ReplayRecorder final : public Subsystem {
 public:
  // The preferences a race reads, kept in each recording.
  static const std::vector<std::string>& RecordedPrefs();

  ReplayRecorder(Engine& engine, std::filesystem::path folder, bool windowed, bool autopilot);

  // The race scene's builder calls this before it builds: a new recording
  // starts (a race being recorded ends first).
  static void RaceSceneStarting(Engine& engine);
  // The window run tells of the application pausing or resuming before the frame it steps.
  void ApplicationPaused(bool paused);
  // A scenario script tells of a button it clicks between frames (by its path from a scene root).
  void ButtonClicked(const std::string& path);

  bool recording() const { return recording_; }
  const Replay& current() const { return replay_; }
  ReplayLibrary& library() { return library_; }
  // The file the last finished race went to (empty when none was written).
  const std::filesystem::path& lastSaved() const { return lastSaved_; }

  // Before the input system, so that the frame's events land in its record.
  int Order() const override { return -300; }
  void BeginFrame() override;
  void EndFrame() override;
  void Shutdown() override;

 private:
  void Start();
  // Keeps the frame being stepped (at a scene load, its rest is not the race's).
  void CloseFrame();
  void Finish();
  void Unhook();

  Engine& engine_;
  ReplayLibrary library_;
  bool windowed_;
  bool autopilot_;
  int sceneHandler_ = 0;
  bool recording_ = false;
  bool inFrame_ = false;
  bool startedThisLoad_ = false;
  bool overflow_ = false;
  Replay replay_;
  Frame frame_;
  std::optional<bool> pausedBeforeFrame_;
  std::vector<std::string> clicksBeforeFrame_;
  Vec2 windowSize_{0};
  double startTime_ = 0;
  PoseSampler poses_{0};
  bool ended_ = false;
  std::filesystem::path lastSaved_;
};

}  // namespace vt::replay
