// The scene effects and diagnostics: the entrance slide and fade, the shine
// sweep, the spinner, the single-player-only hider, the frame-rate readout
// and the first launch's switch to full screen.
#include "race/scene_effects.h"

#include <gtest/gtest.h>

#include "content/shine_shader.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/material.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "race/scene_diagnostics.h"
#include "state/pref_keys.h"
#include "support/engine_fixture.h"
#include "support/shared_state.h"

namespace vt::test {
namespace {

class SceneEffectsTest : public EngineFixture {
 protected:
  SceneEffectsTest() {
    ResetSharedState();
    engine().AddSubsystem<PrefStore>();
    UISystem::Install(engine());
    TweenSystem::Of(engine());
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  ~SceneEffectsTest() override { ResetSharedState(); }

  // A panel built inactive, as pages are, with its component set before the first enable.
  template <class T>
  T* Panel(const char* name, Rect at = {400, 200, 300, 200}) {
    GameObject* o = UI::CreateRect(name, canvas, at);
    o->SetActive(false);
    o->AddComponent<Image>()->color = {0.2f, 0.3f, 0.8f, 0.9f};
    return o->AddComponent<T>();
  }

  GameObject* canvas = nullptr;
};

// Enabled twice, the second time in the middle of the first slide: both
// times it comes in from the left and rests where it was built.
TEST_F(SceneEffectsTest, TheSlideComesInFromItsSideAndRestsAtTheSamePlaceAfterEveryEnable) {
  auto* slide = Panel<MoveEffectHandler>("Panel");
  slide->_moveMode = eMOVE_MODE::Left;
  slide->moveTime = 0.5f;
  slide->moveDelay = 0.2f;
  GameObject* o = slide->gameObject();
  const Vec3 rest = o->transform().localPosition();
  for (int round = 0; round < 2; ++round) {
    o->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(slide->_InitialPosition.x, rest.x);
    EXPECT_NEAR(o->transform().localPosition().x, rest.x - 1000, 1e-3f) << "round " << round << ": waits off the left";
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, rest.y);
    Seconds(0.45f);
    const float mid = o->transform().localPosition().x;
    EXPECT_GT(mid, rest.x - 1000);
    if (round == 0) {
      EXPECT_LT(mid, rest.x - 10) << "still sliding";
      o->SetActive(false);
      continue;
    }
    Seconds(0.4f);
    EXPECT_EQ(o->transform().localPosition(), rest);
    EXPECT_EQ(Tween::Count(o), 0);
  }

  // The other sides, on the canvas (+y down): up comes from above.
  struct Case {
    eMOVE_MODE mode;
    Vec3 offset;
  } cases[] = {{eMOVE_MODE::Up, {0, -1000, 0}}, {eMOVE_MODE::Down, {0, 1000, 0}}, {eMOVE_MODE::Right, {1000, 0, 0}}};
  for (const Case& c : cases) {
    auto* s = Panel<MoveEffectHandler>("Other");
    s->_moveMode = c.mode;
    s->moveDelay = 1;
    s->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(s->gameObject()->transform().localPosition(), s->_InitialPosition + c.offset);
  }
}

TEST_F(SceneEffectsTest, TheFadeStartsFromNothingOrFullAndEndsAtItsAmount) {
  struct Case {
    eFADE_MODE mode;
    float start, amount;
  } cases[] = {{eFADE_MODE::FadeIn, 0, 0.8f}, {eFADE_MODE::fadeOut, 1, 0.1f}};
  for (const Case& c : cases) {
    auto* fade = Panel<FadeEffectHandler>("Faded");
    fade->_fademode = c.mode;
    fade->fadeAmount = c.amount;
    fade->fadeTime = 0.5f;
    fade->fadeDelay = 0.25f;
    Image* img = fade->gameObject()->GetComponent<Image>();
    fade->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(img->color.a, c.start) << "set on enable";
    EXPECT_FLOAT_EQ(img->color.b, 0.8f) << "the colour stays";
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(img->color.a, c.start) << "during the delay";
    Seconds(0.3f);
    EXPECT_GT(std::abs(img->color.a - c.start), 0.05f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(img->color.a, c.amount);
    // Enabled again: from the start value once more.
    fade->gameObject()->SetActive(false);
    fade->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(img->color.a, c.start);
  }
  // A text fades the same way.
  GameObject* label = UI::CreateRect("Label", canvas, {0, 0, 100, 40});
  label->SetActive(false);
  label->AddComponent<Text>()->color = Color::White();
  label->AddComponent<FadeEffectHandler>();
  label->SetActive(true);
  EXPECT_FLOAT_EQ(label->GetComponent<Text>()->color.a, 0);
}

// The sweep: "_Width" on, "_TimeController" from 0 to 1 over shiningTime,
// a 1 s pause, "_Width" off, and again.
TEST_F(SceneEffectsTest, TheShineSweepsAcrossTheImagesMaterialOverAndOver) {
  auto* shine = Panel<Shining>("PlayButton");
  shine->width = 0.3f;
  shine->shiningTime = 0.5f;
  shine->gameObject()->SetActive(true);
  Material* m = shine->gameObject()->GetComponent<Image>()->material.get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader(), content::ShineShader());
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 0.3f);
  EXPECT_FLOAT_EQ(m->GetFloat("_TimeController", -1), 0);
  Seconds(0.25f);
  EXPECT_NEAR(m->GetFloat("_TimeController"), 0.5f, 0.05f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(m->GetFloat("_TimeController"), 1);
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 0.3f) << "held through the pause";
  Seconds(1.f);
  EXPECT_LT(m->GetFloat("_TimeController"), 0.3f) << "the next sweep";
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 0.3f);

  // Nothing to shine on: nothing happens.
  GameObject* bare = GameObject::Create("Bare");
  auto* none = bare->AddComponent<Shining>();
  EXPECT_EQ(none->TargetMaterial(), nullptr);
  Frames(2);
}

TEST_F(SceneEffectsTest, TheSpinnerTurnsByItsAxesTimesTheFrameTimeTimesItsSpeed) {
  GameObject* coin = GameObject::Create("Coin");
  auto* spin = coin->AddComponent<Rotate>();
  spin->speed = 2;
  spin->yRotation = 45;
  Seconds(1.f);
  EXPECT_NEAR(coin->transform().eulerAngles().y, 90, 0.5f);
}

TEST_F(SceneEffectsTest, HideObjectTakesItsObjectAwayInMultiplayerOnly) {
  for (bool single : {true, false}) {
    Menu::isSinglePlayer = single;
    GameObject* clock = GameObject::Create("TimerPanel");
    clock->AddComponent<HideObject>();
    Frames(1);
    EXPECT_EQ(clock->activeSelf(), single);
  }
}

// The mean of the per-frame rates, not frames over time: alternating 1/30 s
// and 1/90 s frames read 60, where counting frames would give 45.
TEST_F(SceneEffectsTest, TheFrameRateIsTheMeanOfThePerFrameRatesAndReads15Before) {
  GameObject* o = UI::CreateRect("Fps", canvas, {0, 0, 1280, 720});
  auto* fps = o->AddComponent<Fpscount>();
  Text* box = GameObject::Find("Canvas/Fps/FpsBox/FpsText")->GetComponent<Text>();
  EXPECT_EQ(box->text, "15.00 | QSetting: Full");
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(fps->GetFPS(), 15) << "before the first second";
  EXPECT_FALSE(fps->HasFPS());
  for (int i = 0; i < 90; ++i) engine().Step(i % 2 ? 1.f / 90 : 1.f / 30);
  EXPECT_NEAR(fps->GetFPS(), 60, 0.5f);
  EXPECT_EQ(box->text.substr(0, 3), "60.");
  Seconds(1.5f);
  EXPECT_TRUE(fps->HasFPS()) << "after more than two intervals";
}

// First launch: out of full screen at once, in after 1 s, "EnableFullScreen"
// written; the next launch, or a mode chosen on the command line, does nothing.
TEST_F(SceneEffectsTest, TheFullScreenSwitchRunsOncePerInstallation) {
  UISystem& ui = UISystem::Install(engine());
  ui.SetFullScreen(true);
  GameObject::Create("Process")->AddComponent<FullScreenController>();
  EXPECT_FALSE(Screen::fullScreen());
  Seconds(0.9f);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::EnableFullScreen, 0), 0);
  Seconds(0.2f);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(PlayerPrefs::GetInt(pref_key::EnableFullScreen, 0), 1);

  // The next launch: the player's window mode stays.
  ui.SetFullScreen(false);
  GameObject::Create("NextLaunch")->AddComponent<FullScreenController>();
  Seconds(2);
  EXPECT_FALSE(Screen::fullScreen());

  // A first launch with the mode on the command line leaves the key for a later launch.
  PlayerPrefs::DeleteKey(pref_key::EnableFullScreen);
  ui.SetFullScreenFixed(true);
  GameObject::Create("Flagged")->AddComponent<FullScreenController>();
  Seconds(2);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_FALSE(PlayerPrefs::HasKey(pref_key::EnableFullScreen));
}

}  // namespace
}  // namespace vt::test
