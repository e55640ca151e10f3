/*
 * Shows and hides the quit page, stopping the race through the time scale alone and sending a
 * "yes" to the router as a loss.
 */
#include "race_pages/ingam_quit_page.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "race_pages/page_log.h"
#include "race_pages/race_links.h"

namespace vt {

void IngamQuitPage::Awake() { Obj = this; }

void IngamQuitPage::OnDestroy() {
  if (Obj.get() == this) Obj.reset();
}

void IngamQuitPage::Open() {
  gameObject()->SetActive(true);
  PageLog::Record("IngamQuitPage");
  Time::SetTimeScale(0);
}

void IngamQuitPage::Close() {
  gameObject()->SetActive(false);
  Time::SetTimeScale(1);
}

void IngamQuitPage::YesClick() {
  // ShowLevelFail ignores a race that already ended; the page closes either way.
  if (UIManager* ui = race_links::Router()) ui->ShowLevelFail();
  Close();
  race_links::ShowWinGameAd();
}

void IngamQuitPage::NoClick() { Close(); }

}  // namespace vt
