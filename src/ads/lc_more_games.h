#pragma once
// The more-games box: one of the configuration's more-games images at a
// time, the next one at each opening, in turn across launches (the tile shown
// last is kept in the preference store). A tile touched opens its game's
// link. The image chain builds the box once its images are in; until the
// configuration has listed an image the box does not open. It lives for the
// process; the level complete page shows it while the page is up.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace vt {

class LCMoreGames : public Component {
 public:
  static inline Ref<LCMoreGames> instance;

  Ref<GameObject> Box;  // what Open shows and Close hides
  // The tiles, each an Image (and a Button); at least as many as there are images.
  std::vector<Ref<GameObject>> MGList;

  // Run-time.
  bool IsCreatedMGList = false;
  int MgListCount = 0;

  // Tile i takes image i of the ad manager's more-games images.
  void CreateMGList(int count);
  // Shows the next tile in turn.
  void Open();
  void Close();
  // Tile `index` touched: opens its link.
  void MGBtnClick(int index);
  bool IsShowing() const;
  // The tile shown now, or -1.
  int ShownTile() const;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vt
