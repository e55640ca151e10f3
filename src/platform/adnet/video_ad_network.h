#pragma once
// The rewarded-video ad network. On a desktop the "network" plays a video
// of scripted length and result: every delay and outcome is a setting, so a
// test or the scenario runner scripts a missing video, a skip or a failure.
//
//   VideoAds::Initialize("1234567");  // the game id, at start-up
//   if (!Net::IsReachable()) { Debug::Log("khong mang"); return; }
//   if (!VideoAds::IsReady("rewardedVideo")) { Debug::Log("load false"); return; }
//   VideoAds::Show("rewardedVideo", [this](VideoResult r) {
//     if (std::string_view(VideoResultName(r)) == "Finished") Revive();
//   }, this);
//
// A video plays for `duration` seconds of real time, so it ends while the
// caller holds the game's time scale at 0. Result callbacks run on the main
// thread at the start of a frame, never inside Show.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnet/video_result.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace vt {

struct VideoAdSettings {
  // Whether a video is available once the network is initialised.
  bool ready = true;
  // How every accepted show ends, after `duration` seconds of real time.
  VideoResult result = VideoResult::Finished;
  float duration = 5.f;
};

using VideoResultCallback = std::function<void(VideoResult)>;

class VideoAdNetwork : public Subsystem {
 public:
  explicit VideoAdNetwork(Engine& engine, VideoAdSettings settings = {});

  // The engine's network; one with default settings is added when missing.
  static VideoAdNetwork& Of(Engine& engine);

  // Read at each readiness query and show; change them freely on the main thread.
  VideoAdSettings& settings() { return settings_; }

  // `gameId` is the game's decimal number (7 digits on the publisher's
  // console). Anything but decimal digits is logged and leaves the network
  // uninitialised; a second initialisation is logged and ignored.
  void Initialize(std::string_view gameId);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }

  // Initialised, a video available (the `ready` setting) and none playing.
  bool IsReady(std::string_view placement) const;

  // Plays a video under `placement` when one is ready; its result reaches
  // `callback` once, after the video's duration. A show that is not ready
  // reports Failed at the next frame and is not counted. With `owner`, the
  // callback is dropped once the owner is destroyed.
  void Show(std::string_view placement, VideoResultCallback callback, const Object* owner = nullptr);

  // The playing video's placement, and the real seconds left of it (for the
  // windowed run's overlay with its countdown).
  const std::optional<std::string>& showing() const { return showing_; }
  float remaining() const;
  // The player's skip button: ends the playing video now as Skipped.
  void Skip();

  // Called with the result as each playing video ends (a replay recorder).
  std::function<void(VideoResult)> onEnded;

  // Placements of every accepted show, in order.
  const std::vector<std::string>& shown() const { return shown_; }

  // Ends the playing video when its time is up.
  void EndFrame() override;
  // Drops a playing video; its callback never runs.
  void Shutdown() override;

 private:
  void Finish(VideoResult result);
  void Deliver(VideoResultCallback callback, std::weak_ptr<const Object> owner, bool bound, VideoResult result);

  Engine& engine_;
  VideoAdSettings settings_;
  bool initialized_ = false;
  std::string gameId_;
  std::optional<std::string> showing_;
  double endsAt_ = 0;
  VideoResult pendingResult_ = VideoResult::Finished;
  VideoResultCallback callback_;
  std::weak_ptr<const Object> owner_;
  bool bound_ = false;
  std::vector<std::string> shown_;
  bool shutDown_ = false;
};

// The game's facade over the current engine's network.
struct VideoAds {
  static void Initialize(std::string_view gameId);
  static bool isInitialized();
  static bool IsReady(std::string_view placement);
  static void Show(std::string_view placement, VideoResultCallback callback, const Object* owner = nullptr);
};

}  // namespace vt
