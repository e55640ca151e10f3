// The race pages' layouts: what a renderer draws and a player presses.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race_fixture.h"

namespace vt {
namespace {

// Shared helpers for checking layouts. Positions are compared in canvas units, from the bounds
// each UIRect reports.
class LayoutTest : public test::RaceFixture {
 protected:
  // Lists full pages along with the smaller panels that open over them: the rate popup, the
  // coins-for-a-video panel and the two loading overlays. The fixture fills pages_ while it builds
  // the race, so call this only after StartRace().
  std::vector<GameObject*> Panels() {
    return {pages_.resume->gameObject(),       pages_.levelComplete->gameObject(), pages_.levelFail->gameObject(),
            pages_.pause->gameObject(),        pages_.quit->gameObject(),          pages_.pn_rate.get(),
            pages_.controls->pn_viewads.get(), pages_.loading->gameObject(),       pages_.levelFail->Loading.get(),
            pages_.pause->Loading.get()};
  }
  // The edges count as inside, so a backdrop of exactly kCanvasWidth by kCanvasHeight at 0,0
  // passes. An empty rectangle fails even when its corner lies on the canvas.
  static bool OnCanvas(const Rect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= kCanvasWidth && r.y + r.height <= kCanvasHeight && r.width > 0 &&
           r.height > 0;
  }
};

TEST_F(LayoutTest, PagesStartHiddenOnTheirOwnCanvasAboveTheRaceScreen) {
  StartRace();
  for (GameObject* panel : Panels()) {
    SCOPED_TRACE(panel->name());
    EXPECT_FALSE(panel->activeInHierarchy());
  }
  EXPECT_GT(pages_.canvas->GetComponent<Canvas>()->sortingOrder, 0);
  EXPECT_TRUE(pagesOpened().empty());
}

// Shows one panel at a time and checks its texts, its images and then its buttons. A button must
// be what a press at its own centre finds, so a picture or another button laid over that point
// makes the test fail.
TEST_F(LayoutTest, EveryPageIsCompleteAndEachOfItsButtonsIsTheTopmostAtItsCentre) {
  StartRace();
  for (GameObject* panel : Panels()) {
    SCOPED_TRACE(panel->name());
    panel->SetActive(true);
    Seconds(1);  // the page's entrance plays out
    int texts = 0, images = 0;
    for (Text* t : panel->GetComponentsInChildren<Text>()) {
      const Rect r = t->gameObject()->GetComponent<UIRect>()->CanvasBounds();
      EXPECT_TRUE(OnCanvas(r)) << t->gameObject()->Path();
      // The letters may not be taller than the rectangle that holds them.
      EXPECT_LE(t->fontSize, r.height) << t->gameObject()->Path();
      EXPECT_FALSE(t->text.empty()) << t->gameObject()->Path();
      ++texts;
    }
    for (Image* img : panel->GetComponentsInChildren<Image>()) {
      EXPECT_TRUE(OnCanvas(img->gameObject()->GetComponent<UIRect>()->CanvasBounds())) << img->gameObject()->Path();
      EXPECT_GT(img->color.a, 0) << img->gameObject()->Path();
      ++images;
    }
    // Without these counts a panel with no texts or images would pass, since the loops above would
    // have nothing to check.
    EXPECT_GT(texts, 0);
    EXPECT_GT(images, 0);
    // The backdrop covers the canvas, so nothing behind an open page takes a press.
    EXPECT_NE(UI::Raycast({5, 5}), nullptr);
    for (Button* b : panel->GetComponentsInChildren<Button>()) {
      SCOPED_TRACE(b->gameObject()->Path());
      const Vec2 centre = b->gameObject()->GetComponent<UIRect>()->CanvasCenter();
      EXPECT_EQ(UI::FindButtonAt(centre), b);
      Transform* label = b->transform().Find("Text");
      if (!label) label = b->transform().Find("Lit");  // a star button shows its picture
      EXPECT_NE(label, nullptr);
    }
    // Hidden again before the next panel opens; otherwise two open panels could cover each other's
    // buttons and the topmost check would depend on their order.
    panel->SetActive(false);
  }
}

TEST_F(LayoutTest, GaugesAndStarsShowTheirState) {
  StartRace();
  // A fill amount changes what is drawn only for an image of the Filled type, so the type is
  // checked along with the full starting gauge.
  EXPECT_EQ(pages_.resume->FillImage->type, ImageType::Filled);
  EXPECT_EQ(pages_.resume->FillImage->fillAmount(), 1);
  // Only the first and the last star are looked at here.
  for (auto* star : {&pages_.rate->star1, &pages_.rate->star5}) {
    Image* img = (*star)->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_NE(img->picture, nullptr);
  }
  for (const Ref<Image>* control : {&pages_.controls->steeringwhell, &pages_.controls->gas, &pages_.controls->brake}) {
    ASSERT_TRUE(*control);
    EXPECT_TRUE(OnCanvas((*control)->gameObject()->GetComponent<UIRect>()->CanvasBounds()));
    EXPECT_NE((*control)->picture, nullptr);
  }
}

}  // namespace
}  // namespace vt
