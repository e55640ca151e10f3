#pragma once
// A level template for the race's `AllLevels`: an inactive object with a
// TrackLoader and nothing else, cheap to keep fifteen of. A copy builds its
// track (terrain, road, scenery, placement objects, as its children) when
// it is first activated; copying a built level copies its geometry and
// does not build it again.
#include <string>

#include "content/track_builder.h"
#include "platform/core/component.h"

namespace vt {
class GameObject;
}

namespace vt::content {

class TrackLoader final : public Component {
 public:
  int level = 1;
  // Relative to the asset root, or absolute; empty: TrackFile(level).
  std::string file;

  bool built() const { return built_; }
  bool usedFallback() const { return usedFallback_; }
  const TrackBuildInfo& info() const { return info_; }
  // Builds now if not built yet.
  void Build();

  void Awake() override;

 private:
  bool built_ = false;
  bool usedFallback_ = false;
  TrackBuildInfo info_;
};

// An inactive "Level_<n>" object carrying a TrackLoader for level n.
GameObject* MakeLevelTemplate(int level, GameObject* parent = nullptr);

}  // namespace vt::content
