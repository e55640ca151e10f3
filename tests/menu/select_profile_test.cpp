/*
 * Drives the profile page as a player would, through simulated key presses and button clicks, and
 * reads the result from the widgets and the stored preferences. The page works frame by frame: it
 * looks at the name field as frames run, stores a name that is long enough and then shows the Next
 * button. That is why the helpers run a frame after opening the page or typing.
 */
#include "menu/select_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "garage_pages_fixture.h"
#include "platform/input/input_system.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/input_field.h"
#include "state/pref_keys.h"

namespace vt {
namespace {

class ProfileTest : public test::GaragePagesFixture {
 protected:
  SelectProfile& Open() {
    Build();
    pages_.profile->Open();
    Frames(1);
    return *pages_.profile;
  }
  // Text goes through the input system, so it reaches the name field only if that field was
  // activated first, by a click or by ActivateInputField.
  void Type(const std::string& text) {
    engine().Get<InputSystem>()->TypeText(text);
    Frames(1);
  }
  float ScaleOf(int i) const { return pages_.profile->AllPics[static_cast<size_t>(i)]->transform().localScale().x; }
  bool NextShown() const { return pages_.profile->NextBtn->activeInHierarchy(); }
};

TEST_F(ProfileTest, FirstStartStoresThePlaceholderNameAndOffersSixPicturesOrMore) {
  Build();
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::PlayerName), "PlayerName");
  PlayerPrefs::SetString(pref_key::PlayerName, "Ann");
  Build();
  EXPECT_EQ(PlayerPrefs::GetString(pref_key::PlayerName), "Ann");
  EXPECT_GE(pages_.profile->AllPics.size(), 6u);
  EXPECT_FALSE(NextShown());
}

TEST_F(ProfileTest, NameOfTwoCharactersIsStoredAndShowsNext) {
  Open();
  ASSERT_EQ(Click("SelectProfile/NameField"), "");
  EXPECT_TRUE(engine().Get<InputSystem>()->textInputWanted());
  struct Step {
    const char* typed;
    const char* field;
    const char* stored;
    bool next;
  };
  // The rows form one typing session, each starting from the field the row before left behind, so
  // their order matters. Backspace is sent as \b: from "Ann" two of them leave "A", which is too
  // short to store, and the stored name stays "Ann".
  const Step steps[] = {
      {"A", "A", "PlayerName", false},
      {"n", "An", "An", true},
      {"n", "Ann", "Ann", true},
      // A name cut back keeps the last one stored; only a picture choice hides the button again.
      {"\b\b", "A", "Ann", true},
      // One character of two bytes is still one character.
      {"\b\xc3\x96", "\xc3\x96", "Ann", true},
      {"z", "\xc3\x96z", "\xc3\x96z", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    Type(s.typed);
    Frames(1);
    EXPECT_EQ(pages_.profile->PlayerName->text(), s.field);
    EXPECT_EQ(PlayerPrefs::GetString(pref_key::PlayerName), s.stored);
    EXPECT_EQ(NextShown(), s.next);
  }
}

TEST_F(ProfileTest, NameHoldsSixteenCharactersAndNeverACutOne) {
  Open();
  pages_.profile->PlayerName->ActivateInputField();
  std::string many;
  for (int i = 0; i < 20; ++i) many += "\xe2\x82\xac";  // the euro sign, three bytes
  Type(many + "x");
  // Of the 21 characters typed, 16 are kept, which is 48 bytes. The limit counts characters, not
  // bytes, and one backspace removes the 3 bytes of a whole character, leaving 45.
  EXPECT_EQ(pages_.profile->PlayerName->text(), many.substr(0, 16 * 3));
  Type("\b");
  EXPECT_EQ(pages_.profile->PlayerName->text(), many.substr(0, 15 * 3));
  // Malformed bytes and control characters are not part of a name.
  Type("\xff\x80\t\n");
  EXPECT_EQ(pages_.profile->PlayerName->text(), many.substr(0, 15 * 3));
}

TEST_F(ProfileTest, PictureGrowsAndASecondTapWithinHalfASecondIsIgnored) {
  SelectProfile& p = Open();
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(ScaleOf(0), 1.5f);  // the chosen picture grows when the page opens

  ASSERT_EQ(Click("SelectProfile/Pic_3"), "");
  EXPECT_TRUE(p.busy());
  // The click itself succeeds, since the button is shown and interactable, but the page is still
  // busy with Pic_3 and ignores it. Names count from 1 and SelectPicNum from 0, so Pic_3 is number
  // 2.
  ASSERT_EQ(Click("SelectProfile/Pic_5"), "");
  EXPECT_EQ(SelectProfile::SelectPicNum, 2);
  Seconds(0.6f);
  EXPECT_FALSE(p.busy());
  EXPECT_FLOAT_EQ(ScaleOf(2), 1.5f);
  EXPECT_FLOAT_EQ(ScaleOf(0), 1.f);
  EXPECT_FLOAT_EQ(ScaleOf(4), 1.f);

  ASSERT_EQ(Click("SelectProfile/Pic_5"), "");
  EXPECT_EQ(SelectProfile::SelectPicNum, 4);
}

TEST_F(ProfileTest, ChoosingAPictureHidesNextUntilTheNextFrame) {
  SelectProfile& p = Open();
  p.PlayerName->setText("Ann");
  Frames(1);
  EXPECT_TRUE(NextShown());
  p.SelectPic(1);
  EXPECT_FALSE(NextShown());
  // The name "Ann" is still long enough, so the next frame brings the button back without new
  // typing.
  Frames(1);
  EXPECT_TRUE(NextShown());
  bool opened = false;
  p.openMenu = [&] { opened = true; };
  ASSERT_EQ(Click("SelectProfile/NextBtn"), "");
  EXPECT_TRUE(opened);
  EXPECT_FALSE(Shown("SelectProfile"));
}

}  // namespace
}  // namespace vt
