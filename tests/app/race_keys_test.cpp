// The keyboard in a headless race: script keys drive the bus, the
// multiplayer countdown holds it, a stuck, flipped or off-road bus is reset,
// and a wreck under the revive offer stays still.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/engine_setup.h"
#include "app/gamepad_navigation.h"
#include "app/race_effect_sounds.h"
#include "app/race_run.h"
#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_hooks.h"
#include "race/bus_recovery.h"
#include "race/ingame_manager.h"
#include "race/ui_manager.h"
#include "race_pages/page_log.h"
#include "race_pages/resume_page.h"
#include "support/shared_state.h"

namespace vt::app {
namespace {

namespace fs = std::filesystem;

// Fixture that owns one headless race at a time in its own data folder. A test calls Start first,
// then moves the race on by hand with the step helpers. Nothing happens between calls, so state
// can be changed and read between two frames.
class RaceKeysTest : public ::testing::Test {
 protected:
  // Static state outlives a run, so it is reset before the first race is built. The process id and
  // test name keep tests running side by side out of each other's folders.
  RaceKeysTest() {
    test::ResetSharedState();
    IngameManager::isShieldActivated = false;
    dir_ = fs::temp_directory_path() / ("vantorra-keys-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  // The run goes first, so that it has finished with its data before the folder is removed.
  ~RaceKeysTest() override {
    run_.reset();
    fs::remove_all(dir_);
  }

  RaceRun& Start(int level, bool multiplayer = false, const std::string& script = "") {
    Options o;
    o.headless = true;
    o.race = true;
    o.level = level;
    o.multiplayer = multiplayer;
    o.video = "none";
    o.dataDir = dir_.string();
    // Options takes a path, not the text, so the script goes through a file. The constructor only
    // removed the folder, hence the create. The temporary stream closes at the end of its
    // statement, so the text is on disk before RaceRun is built.
    if (!script.empty()) {
      fs::create_directories(dir_);
      std::ofstream(dir_ / "keys.script") << script;
      o.script = (dir_ / "keys.script").string();
    }
    run_ = std::make_unique<RaceRun>(o, out_, err_);
    run_->engine().log().SetStderr(false);
    return *run_;
  }
  // Counts game time, not wall time, and may overshoot by up to one step. False means the run
  // ended early, which the tests treat as a failure.
  bool StepSeconds(double s) {
    double until = run_->engine().time().time + s;
    while (run_->engine().time().time < until)
      if (!run_->Step()) return false;
    return true;
  }
  // The condition is checked before the first step, so one that already holds costs no frame. On a
  // timeout or the end of the run it is asked once more, so a change made by the last step still
  // counts.
  template <class F>
  bool StepUntil(F done, double maxSeconds) {
    double until = run_->engine().time().time + maxSeconds;
    while (!done()) {
      if (run_->engine().time().time > until || !run_->Step()) return done();
    }
    return true;
  }
  // Looked up on each call, because Start may have replaced the engine since the last one.
  InputSystem& Keys() { return InputSystem::Install(run_->engine()); }
  // Press and release fall in separate steps, so two taps of the same key in a row are two
  // presses.
  void Tap(KeyCode key) {
    Keys().KeyDown(key);
    run_->Step();
    Keys().KeyUp(key);
    run_->Step();
  }
  // A path that finds nothing also counts as not shown. After renaming an object, check the
  // EXPECT_FALSE uses too: they would go on passing.
  static bool Shown(const char* path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
  }
  // Needs a live race manager. While a race is being replaced, test Obj before calling this.
  GameObject* Bus() { return IngameManager::Obj->_player.get(); }
  const std::vector<std::string>& Pages() { return PageLog::Of(run_->engine()).opened(); }

  fs::path dir_;
  std::ostringstream out_, err_;
  std::unique_ptr<RaceRun> run_;
};

TEST_F(RaceKeysTest, ScriptKeysDriveAndSteerTheBus) {
  // Past the 4 s shield offer: up drives, and a held right key steers less at speed.
  RaceRun& run = Start(1, false,
                       "seconds 4.5\n"
                       "keydown UpArrow\n"
                       "seconds 10\n"
                       "keydown RightArrow\n"
                       "frames 20\n");
  Vec3 start{0};
  // The script never releases its keys, so both arrows are still down when the steering is read
  // below.
  ASSERT_EQ(run.RunScript(), 0) << err_.str();
  start = GameObject::Find("Player_posi")->transform().position();
  EXPECT_GT(glm::distance(Bus()->transform().position(), start), 60);
  EXPECT_GT(run.watch().topSpeed(), 40);
  EXPECT_GT(run.watch().distance(), 60);
  float steer = DrivingControls::Instance()->steer();
  EXPECT_GT(steer, 0.5f);
  EXPECT_LT(steer, 0.9f);  // a full lock only when slow
  auto j = run.Summary();
  EXPECT_NEAR(j["distance"].get<float>(), run.watch().distance(), 1e-3);
  EXPECT_NEAR(j["top_speed"].get<float>(), run.watch().topSpeed(), 1e-3);
}

// The script stops at 4.8 s, 0.2 s before the countdown ends, with the up key held since the
// start. The three further seconds therefore hold about 2.8 s of driving without a new press.
TEST_F(RaceKeysTest, TheMultiplayerCountdownHoldsThePlayerAsItHoldsTheOpponent) {
  RaceRun& run = Start(1, true, "keydown UpArrow\nseconds 4.8\n");
  ASSERT_EQ(run.RunScript(), 0) << err_.str();
  Vec3 start = GameObject::Find("Player_posi")->transform().position();
  EXPECT_LT(glm::distance(Bus()->transform().position(), start), 0.5f) << "a jump start";
  // The countdown ends at 5 s: the held key drives from then on.
  ASSERT_TRUE(StepSeconds(3));
  EXPECT_GT(glm::distance(Bus()->transform().position(), start), 4);
}

// One way to bring a driving bus to grief; the name labels its failures in the loop below.
struct Trouble {
  const char* name;
  std::function<void(GameObject& bus)> make;
};

TEST_F(RaceKeysTest, AFlippedStuckOrOffRoadBusIsOfferedAResetAndRacesAgainWithinFiveSeconds) {
  const Trouble troubles[] = {
      {"flipped",
       [](GameObject& bus) {
         // Lifted before it is turned, so that the roof does not start inside the road. The
         // rotation is multiplied on the right, which rolls the bus about its own long axis
         // whatever its heading.
         bus.transform().setPosition(bus.transform().position() + Vec3(0, 2, 0));
         bus.transform().setRotation(bus.transform().rotation() * glm::angleAxis(glm::radians(180.f), Vec3(0, 0, 1)));
       }},
      {"stuck",
       [](GameObject& bus) {
         // A wall across the road just in front.
         GameObject* wall = GameObject::Create("Wall");
         // The wall is 1 m thick, so its near face stands 6.5 m from the bus's origin. It shares
         // the bus's rotation and so lies square across its path.
         wall->transform().setPosition(bus.transform().position() + bus.transform().forward() * 7.f);
         wall->transform().setRotation(bus.transform().rotation());
         wall->AddComponent<BoxCollider>()->setSize({30, 6, 1});
       }},
      {"off the road",
       [](GameObject& bus) {
         Vec3 side = bus.transform().right() * 22.f;
         bus.transform().setPosition(bus.transform().position() + side + Vec3(0, 3, 0));
       }},
  };
  for (const Trouble& t : troubles) {
    SCOPED_TRACE(t.name);
    // Each trouble gets a fresh race, so the clock and the position of one do not carry into the
    // next.
    test::ResetSharedState();
    Start(1);
    ASSERT_TRUE(StepSeconds(4.2));  // the shield offer is over
    // Held through the trouble and the reset until the end of the loop, so the bus must drive on
    // afterwards without a new press.
    Keys().KeyDown(KeyCode::UpArrow);
    ASSERT_TRUE(StepSeconds(3));
    t.make(*Bus());
    // Both are read before the next step, so the clock check below can subtract the time since the
    // trouble.
    const double troubleAt = run_->engine().time().time;
    const float clock = UIManager::GameTimer;
    BusRecovery* recovery = BusRecovery::Obj.get();
    ASSERT_TRUE(recovery);
    // The 4 s limit leaves room for the 0.2 s reaction and two steps within the 5 s allowed below.
    ASSERT_TRUE(StepUntil([&] { return recovery->offered(); }, 4));
    EXPECT_TRUE(recovery->ResetBtn->gameObject()->activeInHierarchy());
    // The player presses R, a fifth of a second later.
    ASSERT_TRUE(StepSeconds(0.2));
    // Written out instead of using Tap, because the offer must be gone after the first step with R
    // down.
    Keys().KeyDown(KeyCode::R);
    run_->Step();
    Keys().KeyUp(KeyCode::R);
    EXPECT_FALSE(recovery->offered());
    EXPECT_FALSE(recovery->ResetBtn->gameObject()->activeInHierarchy());
    run_->Step();
    EXPECT_LT(run_->engine().time().time - troubleAt, 5) << "racing again within 5 s";
    GameObject* bus = Bus();
    auto* vc = bus->GetComponent<VehicleController>();
    EXPECT_LT(vc->speed(), 1) << "at rest";
    EXPECT_GT(glm::dot(bus->transform().up(), kUp), 0.95f) << "upright";
    // The clock counts down and the reset costs kTimeCost on top. With 90 s left and 2.3 s gone
    // since the trouble, it must show 87.7 less kTimeCost.
    EXPECT_NEAR(UIManager::GameTimer, clock - BusRecovery::kTimeCost - (run_->engine().time().time - troubleAt), 0.05);
    // Back on the road, facing along it, and driving on.
    float progress = recovery->progress();
    ASSERT_TRUE(StepSeconds(1.5));
    // Progress has to grow, so a bus put back facing the wrong way fails here.
    EXPECT_GT(recovery->progress(), progress + 2);
    EXPECT_EQ(vc->groundResistance(), 0) << "on the road";
    EXPECT_FALSE(recovery->offered());
    Keys().KeyUp(KeyCode::UpArrow);
  }
}

TEST_F(RaceKeysTest, AWreckStaysStillUnderTheReviveOfferAndTheRaceShowsOneFailPage) {
  Start(3);
  ASSERT_TRUE(StepSeconds(4.2));
  Keys().KeyDown(KeyCode::UpArrow);
  ASSERT_TRUE(StepSeconds(5));
  // The wreck must happen at speed, or standing still afterwards would prove nothing.
  ASSERT_GT(Bus()->GetComponent<VehicleController>()->speed(), 30);
  // The loss is made directly, without a crash, so no impact disturbs the position measured below.
  // The up key stays held, so the wreck must also ignore the throttle.
  IngameManager::Obj->DamageAmount = 0;
  IngameManager::Obj->CheckDamag(0);
  run_->Step();
  ASSERT_TRUE(ResumePage::Obj->gameObject()->activeSelf());
  Vec3 at = Bus()->transform().position();
  ASSERT_TRUE(StepSeconds(5));
  EXPECT_LT(glm::distance(Bus()->transform().position(), at), 0.3f) << "the wreck rolled on";
  // A second loss on top (a fail zone, the gauge running out) changes nothing.
  UIManager::Obj->ShowLevelFail();
  ASSERT_TRUE(StepUntil([] { return !ResumePage::Obj->gameObject()->activeSelf(); }, 5));
  ASSERT_TRUE(StepSeconds(1));
  // The exact list shows that the second loss opened no page of its own.
  EXPECT_EQ(Pages(), (std::vector<std::string>{"ResumePage", "LevelFailPage"}));
}

TEST_F(RaceKeysTest, ThePausePageByKeysAndTheShieldOfferHoldsTheRaceUntilItCloses) {
  Start(2);
  ASSERT_TRUE(StepSeconds(0.5));
  ASSERT_TRUE(Shown("RaceCanvas/ShieldPopup"));
  Keys().KeyDown(KeyCode::UpArrow);
  // P pauses over the offer and P continues; the offer still holds the race.
  Tap(KeyCode::P);
  ASSERT_TRUE(Shown("RacePages/PausePage"));
  Tap(KeyCode::P);
  ASSERT_FALSE(Shown("RacePages/PausePage"));
  // The up key is still down, so staying within 0.1 m shows that the offer holds the bus, and the
  // unchanged 01:40 that it holds the clock.
  Vec3 start = Bus()->transform().position();
  ASSERT_TRUE(StepSeconds(1));
  EXPECT_TRUE(UIManager::Obj->isGamePaused);
  EXPECT_EQ(UIManager::Obj->GameplayTimer->text, "01:40");
  EXPECT_LT(glm::distance(Bus()->transform().position(), start), 0.1f);
  ASSERT_TRUE(StepUntil([] { return !Shown("RaceCanvas/ShieldPopup"); }, 4));
  ASSERT_TRUE(StepSeconds(1.5));
  EXPECT_FALSE(UIManager::Obj->isGamePaused);
  EXPECT_EQ(UIManager::Obj->GameplayTimer->text, "01:39");
  // Let go before the page opens, because the same arrow now moves the focus and each tap must be
  // a new press.
  Keys().KeyUp(KeyCode::UpArrow);

  // The back key pauses the running race; the arrows move a visible focus and Enter presses it.
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Shown("RacePages/PausePage"));
  EXPECT_TRUE(UIManager::Obj->isGamePaused);
  Tap(KeyCode::DownArrow);
  EXPECT_TRUE(Shown("GamepadFocus/Frame"));
  // The count depends on the page's button order; a new button above or below may change how many
  // presses reach ContinueGame.
  for (int i = 0; i < 3; ++i) Tap(KeyCode::UpArrow);
  auto* nav = GameObject::Find("GamepadFocus")->GetComponent<GamepadNavigation>();
  ASSERT_TRUE(nav->focused());
  EXPECT_EQ(nav->focused()->name(), "ContinueGame");
  Tap(KeyCode::Return);
  EXPECT_FALSE(Shown("RacePages/PausePage"));
  EXPECT_FALSE(UIManager::Obj->isGamePaused);
  EXPECT_FALSE(Shown("GamepadFocus/Frame"));  // driving again: no focus
  // And the back key on the pause page continues too.
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Shown("RacePages/PausePage"));
  Tap(KeyCode::Escape);
  EXPECT_FALSE(Shown("RacePages/PausePage"));
  // One entry for P over the offer and one for each of the two times Escape opened the page.
  EXPECT_EQ(Pages(), (std::vector<std::string>{"PausePage", "PausePage", "PausePage"}));
}

TEST_F(RaceKeysTest, TheBackKeyAsksToQuitAMultiplayerRaceAndAnswersNo) {
  // Six seconds is past the 5 s countdown, so the question comes up in a running race.
  Start(1, true);
  ASSERT_TRUE(StepSeconds(6));
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Shown("RacePages/IngamQuitPage"));
  Tap(KeyCode::Escape);
  EXPECT_FALSE(Shown("RacePages/IngamQuitPage"));
  EXPECT_FALSE(UIManager::Obj->IsLevelFail);
  EXPECT_EQ(Pages(), std::vector<std::string>{"IngamQuitPage"});
}

TEST_F(RaceKeysTest, CAndTheRightStickSwitchTheCameraIntoTheCabAndBackAndTheNextRaceKeepsIt) {
  Start(1);
  ASSERT_TRUE(StepSeconds(0.5));
  // A reference, so each check below reads the current view, even after the retry.
  const FollowView& view = VehicleSystem::Of(run_->engine()).followView;
  Transform& cam = GameObject::FindWithTag("MainCamera")->transform();
  // The camera in the bus's own frame: negative z is behind the bus's origin, positive z ahead of
  // it.
  auto local = [&] { return Bus()->transform().InverseTransformPoint(cam.position()); };
  EXPECT_EQ(view, FollowView::Chase);
  EXPECT_LT(local().z, -5);
  Tap(KeyCode::C);
  EXPECT_EQ(view, FollowView::Cab);
  EXPECT_GT(local().z, 0);
  Keys().SetGamepadButton(GamepadButton::RightStick, true);
  run_->Step();
  Keys().SetGamepadButton(GamepadButton::RightStick, false);
  run_->Step();
  EXPECT_EQ(view, FollowView::Chase);
  EXPECT_LT(local().z, -5);
  // The retry's race starts in the view last chosen.
  Tap(KeyCode::C);
  // Tells the old race from the new one: the wait below ends once this bus is gone and another has
  // taken its place. The camera is then looked up afresh.
  Ref<GameObject> first = IngameManager::Obj->_player;
  ASSERT_EQ(UI::ClickButton("RaceCanvas/PauseBtn", true), "");
  run_->Step();
  ASSERT_EQ(UI::ClickButton("RacePages/PausePage/Retry", true), "");
  ASSERT_TRUE(StepUntil([&] { return !first && IngameManager::Obj && Bus(); }, 10));
  ASSERT_TRUE(StepSeconds(0.5));
  Transform& again = GameObject::FindWithTag("MainCamera")->transform();
  EXPECT_EQ(view, FollowView::Cab);
  EXPECT_GT(Bus()->transform().InverseTransformPoint(again.position()).z, 0);
}

TEST_F(RaceKeysTest, TheRaceIsHeardCountdownBeepsBoosterShieldTyresOnGrassAndCrashes) {
  Start(1, true);
  auto* sounds = GameObject::Find("RaceEffectSounds")->GetComponent<RaceEffectSounds>();
  // Counts over the whole race so far, so an expected 1 also means the sound was not repeated on
  // later frames.
  auto count = [&](const std::string& clip) {
    return std::count(sounds->played().begin(), sounds->played().end(), clip);
  };
  ASSERT_TRUE(StepSeconds(5.5));
  EXPECT_EQ(count("CountdownBeep"), 5);
  EXPECT_EQ(count("StartBeep"), 1);
  EXPECT_EQ(sounds->played().back(), "StartBeep");

  auto* vc = Bus()->GetComponent<VehicleController>();
  vc->setBoost(1);
  IngameManager::isShieldActivated = true;
  run_->Step();
  EXPECT_EQ(count("Booster"), 1);
  EXPECT_EQ(count("Shield"), 1);
  IngameManager::isShieldActivated = false;

  // Off the road at speed: the tyres on grass.
  Keys().KeyDown(KeyCode::UpArrow);
  ASSERT_TRUE(StepSeconds(3));
  EXPECT_EQ(count("TyresOnGrass"), 0);
  Bus()->transform().setPosition(Bus()->transform().position() + Bus()->transform().right() * 22.f + Vec3(0, 1, 0));
  ASSERT_TRUE(StepSeconds(1.5));
  EXPECT_EQ(count("TyresOnGrass"), 1);

  // Into a wall: a crash.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform().setPosition(Bus()->transform().position() + Bus()->transform().forward() * 9.f);
  wall->transform().setRotation(Bus()->transform().rotation());
  wall->AddComponent<BoxCollider>()->setSize({30, 6, 1});
  // The near face is 8.5 m ahead and the up key is still held. The bus may hit more than once,
  // hence at least one crash.
  ASSERT_TRUE(StepSeconds(2));
  EXPECT_GE(count("Crash"), 1);
}

}  // namespace
}  // namespace vt::app
