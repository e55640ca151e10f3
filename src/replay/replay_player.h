#pragma once
// Plays a recording back into an engine: it puts the engine where the
// recorded race began, then hands the caller each frame's time after feeding
// the frame what came before it (the application pausing, the window's size,
// a skipped video, the device input). Every recorded pose of the player's bus
// is checked against the replay's own: the first that differs is logged, as
// the race no longer plays as recorded (the game's simulation has changed).
//
//   ReplayPlayer& player = engine.AddSubsystem<ReplayPlayer>(engine, std::move(replay), true);
//   player.Begin();
//   SceneManager::LoadSceneImmediately("Theme_1");
//   while (auto dt = player.NextFrame()) engine.Step(*dt);
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "replay/race_pose.h"
#include "replay/replay_format.h"

namespace vt::replay {

class ReplayPlayer final : public Subsystem {
 public:
  // `headless`: the interface takes the recorded window's size; otherwise
  // recorded pointer positions are moved to the same place on this window's canvas.
  ReplayPlayer(Engine& engine, Replay replay, bool headless);

  const Replay& replay() const { return replay_; }

  // The race parameters, the recorded preferences (in a store of its own, in
  // memory: a replay never touches the saved progress), the random
  // generator, the rewarded videos' settings. The caller then builds the race scene.
  void Begin();
  // The next frame's time, with what came before it fed in; none once every
  // recorded frame has been handed out.
  std::optional<float> NextFrame();
  size_t frameIndex() const { return next_; }
  size_t frameCount() const { return replay_.frames.size(); }
  // The race clock at the first pose that differed from the recording.
  std::optional<double> divergedAt() const { return divergedAt_; }

  // Poses are taken where the recorder takes them, before the other subsystems' ends of frame.
  int Order() const override { return -300; }
  void EndFrame() override;

 private:
  InputEvent Mapped(InputEvent e) const;
  // A scenario script's click, as the script made it.
  void Click(const std::string& path);

  Engine& engine_;
  Replay replay_;
  bool headless_;
  size_t next_ = 0;
  bool stepping_ = false;
  Vec2 recordedWindow_;
  PoseSampler poses_{0};
  size_t pose_ = 0;
  std::optional<double> divergedAt_;
};

}  // namespace vt::replay
