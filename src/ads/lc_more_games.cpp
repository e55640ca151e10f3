/*
 * Shows one more-games tile per opening and opens the link of a touched tile. CreateMGList copies
 * the ad manager's images onto the tiles and stores the count that Open later uses to wrap the
 * turn. Tile, image and link share one index, so the three lists must keep the same order.
 */
#include "ads/lc_more_games.h"

#include "ads/ad_links.h"
#include "ads/ad_manager.h"
#include "ads/popup_entrance.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "state/pref_keys.h"

namespace vt {

void LCMoreGames::Awake() {
  instance = this;
  SetShown(Box, false);
}

void LCMoreGames::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

bool LCMoreGames::IsShowing() const { return IsShown(Box); }

void LCMoreGames::CreateMGList(int count) {
  MgListCount = count;
  IsCreatedMGList = true;
  const AdManager* ads = AdManager::instance.get();
  if (!ads) return;
  // Stops at the shorter list, so surplus images or tiles are left alone.
  for (size_t i = 0; i < ads->MgImgList.size() && i < MGList.size(); ++i) {
    GameObject* tile = MGList[i].get();
    Image* img = tile ? tile->GetComponent<Image>() : nullptr;
    // An image that did not arrive leaves the tile as it was built.
    if (img && ads->MgImgList[i]) img->picture = ads->MgImgList[i];
  }
}

void LCMoreGames::Open() {
  const AdManager* ads = AdManager::instance.get();
  if (!ads || ads->MgImgList.empty()) return;
  SetShown(Box, true);
  for (const Ref<GameObject>& tile : MGList) SetShown(tile, false);
  if (MGList.empty()) return;
  // With nothing stored, -1 leads to tile 0.
  int i = PlayerPrefs::GetInt(pref_key::LastShownMGIndex, -1);
  // A stored index outside the tiles (a damaged store) starts the turn again.
  i = i < 0 || i >= static_cast<int>(MGList.size()) - 1 ? 0 : i + 1;
  // Wraps at the number of listed images, which can be below the number of tiles. With 5 tiles and
  // a count of 3, a stored 2 becomes 3 and then 0.
  if (i >= MgListCount) i = 0;
  SetShown(MGList[static_cast<size_t>(i)], true);
  PlayerPrefs::SetInt(pref_key::LastShownMGIndex, i);
}

void LCMoreGames::Close() { SetShown(Box, false); }

// Open leaves at most one tile on, so the first one found is the answer.
int LCMoreGames::ShownTile() const {
  if (!IsShowing()) return -1;
  for (size_t i = 0; i < MGList.size(); ++i)
    if (IsShown(MGList[i])) return static_cast<int>(i);
  return -1;
}

void LCMoreGames::MGBtnClick(int index) {
  const AdManager* ads = AdManager::instance.get();
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (!ads || index < 0 || static_cast<size_t>(index) >= ads->MgLinkToList.size()) {
    Debug::Log("LCMoreGames: tile " + std::to_string(index) + " has no link");
    return;
  }
  OpenAdLink(ads->MgLinkToList[static_cast<size_t>(index)], "more-games link " + std::to_string(index + 1));
}

}  // namespace vt
