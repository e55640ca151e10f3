// The interface's shapes: filled images cover their fill, rotated and
// scaled rectangles keep their corners, pictures keep their proportions.
#include "platform/render/gl_ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_rect.h"
#include "support/engine_fixture.h"

namespace vt::test {
namespace {

const RectFrame kUnit{{0, 0}, {1, 0}, {0, 1}};

Vec2 Centroid(const std::vector<UiVertex>& v) {
  Vec2 sum{0};
  float area = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
    float w = std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    sum += (v[i].position + v[i + 1].position + v[i + 2].position) / 3.f * w;
    area += w;
  }
  return area > 0 ? sum / area : Vec2{0};
}

TEST(UiGeometryTest, FilledImagesCoverTheirFill) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 centroid;  // where the covered part's centre lies (u, v down)
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.25f, {0.125f, 0.5f}},
      {FillMethod::Horizontal, 1, true, 0.25f, {0.875f, 0.5f}},
      {FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.75f}},  // from the bottom
      {FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.25f}},  // from the top
      // From the bottom, clockwise on screen: the bottom-left quarter.
      {FillMethod::Radial360, 0, true, 0.25f, {0.25f, 0.75f}},
      {FillMethod::Radial360, 0, false, 0.25f, {0.75f, 0.75f}},
      {FillMethod::Radial360, 2, true, 0.5f, {0.75f, 0.5f}},  // from the top: the right half
      {FillMethod::Radial360, 3, true, 0.375f, {-1, -1}},
      {FillMethod::Radial360, 1, false, 0.875f, {-1, -1}},
      {FillMethod::Radial360, 0, true, 1.f, {0.5f, 0.5f}},
  };
  Engine engine;
  GameObject* o = GameObject::Create("img");
  auto* img = o->AddComponent<Image>();
  img->type = ImageType::Filled;
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->setFillAmount(c.amount);
    std::vector<UiVertex> v;
    AppendImage(v, kUnit, *img, Color::White());
    EXPECT_NEAR(CoveredArea(v), c.amount, 1e-4f) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    if (c.centroid.x >= 0) {
      Vec2 got = Centroid(v);
      EXPECT_NEAR(got.x, c.centroid.x, 1e-3f) << static_cast<int>(c.method) << " origin " << c.origin;
      EXPECT_NEAR(got.y, c.centroid.y, 1e-3f) << static_cast<int>(c.method) << " origin " << c.origin;
    }
    for (const UiVertex& p : v) EXPECT_EQ(p.uv, p.position);  // the picture is cut, not squeezed
  }
  img->setFillAmount(0);
  std::vector<UiVertex> none;
  AppendImage(none, kUnit, *img, Color::White());
  EXPECT_TRUE(none.empty());
}

// The fill amount of a radial fill is the swept angle (its area grows
// faster near the corners): the fan ends on the ray at that angle.
TEST(UiGeometryTest, RadialFanEndsAtTheSweptAngle) {
  const float start[4] = {180, 90, 0, 270};  // degrees clockwise from up, per origin
  for (int origin = 0; origin < 4; ++origin) {
    for (bool cw : {true, false}) {
      for (float a : {0.1f, 0.3f, 0.62f, 0.9f}) {
        auto fan = RadialFillFan(a, origin, cw);
        Vec2 d = fan.back() - Vec2(0.5f);
        float want = glm::radians(start[origin] + (cw ? 1 : -1) * 360 * a);
        Vec2 dir{std::sin(want), -std::cos(want)};
        EXPECT_NEAR(d.x * dir.y - d.y * dir.x, 0, 1e-4f) << origin << " " << a;
        EXPECT_GT(glm::dot(d, dir), 0);
      }
    }
  }
}

TEST(UiGeometryTest, RadialFanStaysOnTheSquare) {
  for (int origin = 0; origin < 4; ++origin) {
    for (float a : {0.01f, 0.3f, 0.5f, 0.77f, 0.999f}) {
      auto fan = RadialFillFan(a, origin, origin % 2 == 0);
      ASSERT_GE(fan.size(), 3u);
      EXPECT_EQ(fan[0], Vec2(0.5f));
      for (size_t i = 1; i < fan.size(); ++i) {
        Vec2 p = fan[i];
        bool onEdge =
            std::abs(p.x) < 1e-4f || std::abs(p.y) < 1e-4f || std::abs(p.x - 1) < 1e-4f || std::abs(p.y - 1) < 1e-4f;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
      }
    }
  }
}

TEST(UiGeometryTest, FrameFollowsTheTransformAndAspectIsKept) {
  Engine engine;
  GameObject* parent = UI::CreateRect("page", nullptr, {0, 0, 1280, 720});
  GameObject* o = UI::CreateRect("box", parent, {100, 100, 200, 100});
  RectFrame f = RectFrame::Of(*o->GetComponent<UIRect>());
  EXPECT_EQ(f.At(0, 0), Vec2(100, 100));
  EXPECT_EQ(f.At(1, 1), Vec2(300, 200));

  // A page scaled to half about its centre takes the box with it.
  parent->transform().setLocalScale({0.5f, 0.5f, 1});
  f = RectFrame::Of(*o->GetComponent<UIRect>());
  Vec2 c = parent->transform().position();
  EXPECT_NEAR(glm::length(f.across), 100, 1e-3f);
  EXPECT_NEAR(f.At(0, 0).x, c.x + (100 - c.x) * 0.5f, 1e-3f);

  // A wide picture in a square: full width, centred, a third of the height.
  RectFrame square{{0, 0}, {300, 0}, {0, 300}};
  RectFrame fit = FitAspect(square, {300, 100});
  EXPECT_NEAR(fit.At(0, 0).y, 100, 1e-3f);
  EXPECT_NEAR(glm::length(fit.down), 100, 1e-3f);
  EXPECT_NEAR(glm::length(fit.across), 300, 1e-3f);
  fit = FitAspect(square, {50, 100});
  EXPECT_NEAR(glm::length(fit.across), 150, 1e-3f);
  EXPECT_NEAR(fit.At(0, 0).x, 75, 1e-3f);
}

}  // namespace
}  // namespace vt::test
