// Hit tests: drawing order, inactive objects, blocking panels, rectangles
// under scale and rotation, and clicks from code.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

class HitTest : public test::EngineFixture {
 protected:
  HitTest() {
    UISystem::Install(engine());
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  GameObject* MakeImage(const std::string& name, GameObject* parent, Rect r) {
    GameObject* o = UI::CreateRect(name, parent, r);
    o->AddComponent<Image>();
    return o;
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Rect r, int* clicks) {
    GameObject* o = MakeImage(name, parent, r);
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  GameObject* canvas;
};

TEST_F(HitTest, TopmostInDrawingOrderAndInactiveSkipped) {
  GameObject* back = MakeImage("Back", canvas, {0, 0, 400, 400});
  GameObject* front = MakeImage("Front", canvas, {100, 100, 100, 100});
  GameObject* child = MakeImage("Child", back, {300, 300, 50, 50});
  GameObject* noTarget = MakeImage("Deco", canvas, {300, 300, 50, 50});
  noTarget->GetComponent<Image>()->raycastTarget = false;

  EXPECT_EQ(UI::Raycast({150, 150}), front);  // later sibling over earlier one
  EXPECT_EQ(UI::Raycast({50, 50}), back);
  EXPECT_EQ(UI::Raycast({310, 310}), child);  // child over its parent; untargeted image ignored
  EXPECT_EQ(UI::Raycast({500, 500}), nullptr);

  front->SetActive(false);
  EXPECT_EQ(UI::Raycast({150, 150}), back);
  back->SetActive(false);
  EXPECT_EQ(UI::Raycast({310, 310}), nullptr);  // a child of an inactive object is not drawn
  back->SetActive(true);
  back->GetComponent<Image>()->setEnabled(false);
  EXPECT_EQ(UI::Raycast({50, 50}), nullptr);

  // A canvas with a higher sorting order lies above one created after it.
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = -1;
  MakeImage("Under", overlay, {300, 300, 50, 50});
  EXPECT_EQ(UI::Raycast({310, 310}), child);
  overlay->GetComponent<Canvas>()->sortingOrder = 1;
  EXPECT_EQ(UI::Raycast({310, 310})->name(), "Under");

  // Nothing is hit outside a canvas.
  GameObject* loose = MakeImage("Loose", nullptr, {600, 600, 50, 50});
  EXPECT_EQ(UI::Raycast({610, 610}), nullptr);
  loose->AddComponent<Canvas>();
  EXPECT_EQ(UI::Raycast({610, 610}), loose);
}

TEST_F(HitTest, ButtonsAreFoundThroughTheirChildrenAndBlockedByPanels) {
  int clicks = 0;
  Button* play = MakeButton("Play", canvas, {100, 100, 200, 80}, &clicks);
  GameObject* icon = MakeImage("Icon", play->gameObject(), {110, 110, 40, 40});
  EXPECT_EQ(UI::Raycast({120, 120}), icon);
  EXPECT_EQ(UI::FindButtonAt({120, 120}), play);  // the icon's parent takes the press
  EXPECT_EQ(UI::FindButtonAt({250, 150}), play);

  play->interactable = false;
  EXPECT_EQ(UI::FindButtonAt({250, 150}), nullptr);
  play->interactable = true;

  // A button without an image is a target by itself.
  int otherClicks = 0;
  GameObject* bare = UI::CreateRect("Bare", canvas, {600, 100, 100, 100});
  Button* bareButton = bare->AddComponent<Button>();
  bareButton->onClick.AddListener([&] { ++otherClicks; });
  EXPECT_EQ(UI::FindButtonAt({650, 150}), bareButton);

  // A popup's full-screen background blocks the buttons behind it.
  GameObject* popup = MakeImage("Popup", canvas, {0, 0, kCanvasWidth, kCanvasHeight});
  int closeClicks = 0;
  Button* close = MakeButton("Close", popup, {1000, 50, 60, 60}, &closeClicks);
  EXPECT_EQ(UI::FindButtonAt({250, 150}), nullptr);
  EXPECT_EQ(UI::Raycast({250, 150}), popup);
  EXPECT_EQ(UI::FindButtonAt({1030, 80}), close);
  // A non-interactable button keeps the press from a clickable background behind it.
  Button* dismiss = popup->AddComponent<Button>();
  close->interactable = false;
  EXPECT_EQ(UI::FindButtonAt({1030, 80}), nullptr);
  EXPECT_EQ(UI::FindButtonAt({250, 150}), dismiss);
  popup->SetActive(false);
  EXPECT_EQ(UI::FindButtonAt({250, 150}), play);
}

TEST_F(HitTest, RectanglesFollowScaleRotationAndPivot) {
  GameObject* page = UI::CreateRect("Page", canvas, {0, 0, kCanvasWidth, kCanvasHeight});
  GameObject* box = MakeImage("Box", page, {540, 260, 200, 200});  // centred on (640, 360)
  auto* rect = box->GetComponent<UIRect>();
  EXPECT_LT(glm::distance(rect->CanvasCenter(), Vec2(640, 360)), 1e-3f);

  // The page scales about its centre (640, 360): the box shrinks towards it.
  page->transform().setLocalScale({0.5f, 0.5f, 1});
  Rect b = rect->CanvasBounds();
  EXPECT_FLOAT_EQ(b.x, 590);
  EXPECT_FLOAT_EQ(b.width, 100);
  EXPECT_EQ(UI::Raycast({595, 365}), box);
  EXPECT_EQ(UI::Raycast({560, 365}), nullptr);

  page->transform().setLocalScale({0, 0, 1});  // collapsed by a scale-from tween at its start
  EXPECT_EQ(UI::Raycast({640, 360}), nullptr);
  page->transform().setLocalScale({1, 1, 1});

  // A long thin bar turned a quarter turn stands upright.
  rect->size = {300, 20};
  box->transform().setLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(UI::Raycast({640, 480}), box);
  EXPECT_EQ(UI::Raycast({760, 360}), nullptr);
  box->transform().setLocalEulerAngles({0, 0, 0});
  EXPECT_EQ(UI::Raycast({760, 360}), box);

  // Top-left pivot: the position is the top-left corner.
  rect->pivot = {0, 0};
  rect->PlaceAt({10, 20, 30, 40});
  EXPECT_LT(glm::distance(box->transform().position(), Vec3(10, 20, 0)), 1e-3f);
  EXPECT_LT(glm::distance(rect->CanvasCorners()[2], Vec2(40, 60)), 1e-3f);
}

TEST_F(HitTest, ClickButtonAppliesAPlayersChecks) {
  int clicks = 0;
  GameObject* page = UI::CreateRect("Page", canvas, {0, 0, kCanvasWidth, kCanvasHeight});
  Button* ok = MakeButton("Ok", page, {100, 100, 100, 50}, &clicks);

  EXPECT_EQ(UI::ClickButton(*ok), "");
  EXPECT_EQ(UI::ClickButton("Canvas/Page/Ok"), "");
  EXPECT_EQ(clicks, 2);

  struct Case {
    const char* what;
    std::function<void()> make, undo;
    const char* reason;
  };
  const Case cases[] = {
      {"page hidden", [&] { page->SetActive(false); }, [&] { page->SetActive(true); }, "not active in the hierarchy"},
      {"not interactable", [&] { ok->interactable = false; }, [&] { ok->interactable = true; }, "not interactable"},
      {"component disabled", [&] { ok->setEnabled(false); }, [&] { ok->setEnabled(true); }, "disabled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    std::string why = UI::ClickButton(*ok);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_NE(why.find("Canvas/Page/Ok"), std::string::npos) << why;
    c.undo();
  }
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(UI::ClickButton("Canvas/Page/Missing").find("no active object"), std::string::npos);

  // Covered by a popup: refused only when the click must reach the button.
  GameObject* popup = MakeImage("Popup", canvas, {0, 0, kCanvasWidth, kCanvasHeight});
  std::string why = UI::ClickButton(*ok, /*requireReachable=*/true);
  EXPECT_NE(why.find("covered by 'Canvas/Popup'"), std::string::npos) << why;
  EXPECT_EQ(clicks, 2);
  popup->SetActive(false);
  EXPECT_EQ(UI::ClickButton(*ok, true), "");
  EXPECT_EQ(clicks, 3);

  GameObject::Destroy(page);
  Frames(1);
  EXPECT_NE(UI::ClickButton("Canvas/Page/Ok").find("no active object"), std::string::npos);
}

TEST_F(HitTest, CopiesOfAButtonTintTheirOwnImage) {
  int clicks = 0;
  Button* b = MakeButton("Template", canvas, {0, 0, 50, 50}, &clicks);
  GameObject* art = MakeImage("Art", b->gameObject(), {0, 0, 50, 50});
  b->targetGraphic = art->GetComponent<Image>();
  GameObject* copy = GameObject::Instantiate(*b->gameObject(), canvas);
  Button* cb = copy->GetComponent<Button>();
  ASSERT_NE(cb->graphic(), nullptr);
  EXPECT_EQ(cb->graphic()->gameObject()->transform().parent(), &copy->transform());
  EXPECT_TRUE(cb->Click());
  EXPECT_EQ(clicks, 1);  // listeners come along with the copy
}

}  // namespace
}  // namespace vt
