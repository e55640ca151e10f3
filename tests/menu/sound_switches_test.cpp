/*
 * Exercises the sound controls of the menu: the stored switch on the settings page, the session
 * button, the music button and the sound player. The first two both write the shared listener
 * volume but keep separate state, one in the preferences and one in a static flag, so the volume
 * shows whichever acted last. The tests follow that volume beside both states, and also cover the
 * settings page's way to the web view.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ad_manager.h"
#include "garage_pages_fixture.h"
#include "menu/setting_page.h"
#include "menu/sound_manager.h"
#include "menu/web_view_controller.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/static_variables.h"

namespace vt {
namespace {

class SoundSwitchTest : public test::GaragePagesFixture {
 protected:
  SoundSwitchTest() { AudioSystem::Of(engine()); }
  static float Volume() { return AudioListener::volume; }
  static std::string Stored() { return PlayerPrefs::GetString("IsPlayingSound", "<absent>"); }
  std::string SessionLabel() const {
    return Find("SoundSwitches/AudioManager/Button/Text")->GetComponent<Text>()->text;
  }
  PicturePtr SettingsPicture() const { return pages_.settings->sp_sound->picture; }
  // The page opened once the scene runs (its session sound button has started).
  void OpenSettings() {
    Frames(1);
    pages_.settings->Open();
  }
};

TEST_F(SoundSwitchTest, SettingsSwitchIsStoredAndAppliedWhenThePageIsCreated) {
  // A volume of neither 0 nor 1 is set beforehand, so the 1 read after Build must have been
  // written by the page. Build also stores "true" when nothing was stored.
  AudioListener::volume = 0.5f;
  Build();
  EXPECT_EQ(Stored(), "true");
  EXPECT_EQ(Volume(), 1);
  const PicturePtr scene = SettingsPicture();

  OpenSettings();
  ASSERT_EQ(Click("SettingPage/Box/SoundFace"), "");
  EXPECT_EQ(Stored(), "false");
  EXPECT_EQ(Volume(), 0);
  EXPECT_EQ(SettingsPicture(), pages_.settings->img_off);

  // A restart: the page applies the stored switch and keeps its scene picture.
  Build();
  OpenSettings();
  EXPECT_EQ(Volume(), 0);
  EXPECT_EQ(SettingsPicture(), scene);
  ASSERT_EQ(Click("SettingPage/Box/SoundFace"), "");
  EXPECT_EQ(Stored(), "true");
  EXPECT_EQ(Volume(), 1);
}

TEST_F(SoundSwitchTest, MoreGamesOpensTheWebViewWithoutAnAdManager) {
  auto* web = GameObject::Create("WebViewController")->AddComponent<WebViewController>();
  Build();
  OpenSettings();
  ASSERT_EQ(Click("SettingPage/Box/MoreGames"), "");
  EXPECT_TRUE(web->showWebView);
}

// The same click as in the test before, with an AdManager in the scene: the web view must open on
// either path.
TEST_F(SoundSwitchTest, MoreGamesOpensTheWebViewThroughTheAdManager) {
  auto* web = GameObject::Create("WebViewController")->AddComponent<WebViewController>();
  GameObject::Create("AdManager")->AddComponent<AdManager>();
  Build();
  OpenSettings();
  ASSERT_EQ(Click("SettingPage/Box/MoreGames"), "");
  EXPECT_TRUE(web->showWebView);
}

TEST_F(SoundSwitchTest, AStoredValueOtherThanTrueOrFalseMakesTheSwitchInert) {
  PlayerPrefs::SetString("IsPlayingSound", "yes");
  Build();
  Frames(1);
  // Set after a frame has run, because the session button sets the volume when it starts. From
  // here on an untouched 0.25 proves that neither opening the page nor the click wrote a volume.
  AudioListener::volume = 0.25f;
  OpenSettings();
  ASSERT_EQ(Click("SettingPage/Box/SoundFace"), "");
  EXPECT_EQ(Stored(), "yes");
  EXPECT_EQ(Volume(), 0.25f);
}

TEST_F(SoundSwitchTest, TheThreeSwitchesAreNotKeptInStep) {
  // The session button starts at sound on in a new process, whatever the page stored.
  PlayerPrefs::SetString("IsPlayingSound", "false");
  Build();
  EXPECT_EQ(Volume(), 0);
  // Build applied the stored "false" and gave volume 0. In this frame the session button starts
  // with its own flag on and raises the volume to 1, leaving the stored value alone.
  Frames(1);
  EXPECT_EQ(Volume(), 1);
  // The label names what a press will do, not the current state: it reads SOUND OFF while the
  // sound is on.
  EXPECT_EQ(SessionLabel(), "SOUND OFF");

  ASSERT_EQ(Click("SoundSwitches/AudioManager/Button"), "");
  EXPECT_FALSE(StaticVAriables::sv_bsound);
  EXPECT_EQ(SessionLabel(), "SOUND ON");
  EXPECT_EQ(Volume(), 0);

  // The page's switch says nothing of the session flag, and the other way round.
  OpenSettings();
  // The stored value was "false", so this click turns it to "true" and sets the volume to 1,
  // although the session flag is still off.
  ASSERT_EQ(Click("SettingPage/Box/SoundFace"), "");
  EXPECT_EQ(Volume(), 1);
  EXPECT_FALSE(StaticVAriables::sv_bsound);
  EXPECT_EQ(SessionLabel(), "SOUND ON");

  // The music button changes only its picture.
  pages_.settings->Close();
  Image* note = Find("SoundSwitches/Music/Icon")->GetComponent<Image>();
  const PicturePtr on = note->picture;
  ASSERT_EQ(Click("SoundSwitches/Music"), "");
  EXPECT_FALSE(AudioControl::enbaleSound);
  EXPECT_NE(note->picture, on);
  EXPECT_EQ(Volume(), 1);
  EXPECT_EQ(Stored(), "true");

  // The listener check applies the session flag.
  GameObject::Create("Listener")->AddComponent<AudioListenerCheck>();
  // The session flag is still off from the earlier click, so adding the component silences the
  // listener at once, without a frame, even though the stored switch says "true".
  EXPECT_EQ(Volume(), 0);
}

TEST_F(SoundSwitchTest, SoundPlayerSwapsTheMenuMusicsAndPlaysTheEffects) {
  Build();
  SoundManager* s = SoundManager::staticscript_soundMgr.get();
  ASSERT_EQ(s, pages_.sound);
  s->MenuMusic();
  Frames(1);
  EXPECT_TRUE(s->audio_menu->isPlaying());
  EXPECT_TRUE(s->audio_menu->loop);
  s->LevelSelectionPage();
  Frames(1);
  EXPECT_FALSE(s->audio_menu->isPlaying());
  EXPECT_TRUE(s->audio_levelSelection->isPlaying());
  // Starting one music stops the other within the call itself, so no frame is needed before the
  // check.
  s->MenuMusic();
  EXPECT_FALSE(s->audio_levelSelection->isPlaying());
  s->MultiShuffleSound();
  EXPECT_TRUE(s->audio_multi_shuffe->isPlaying());
  // A button press clicks.
  pages_.settings->Open();
  ASSERT_EQ(Click("SettingPage/Box/Close"), "");
  EXPECT_TRUE(s->audio_btn->isPlaying());
  // Each scene has its own player: it goes with the scene.
  GameObject::Destroy(root_.get());
  Frames(1);
  EXPECT_EQ(SoundManager::staticscript_soundMgr.get(), nullptr);
}

}  // namespace
}  // namespace vt
