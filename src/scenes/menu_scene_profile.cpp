/*
 * Builds two hidden pages on the canvas it is given, one for choosing a picture and a name, the
 * other for the sound and ghost switches and some links. Each builder creates the page object,
 * adds the page's component, then creates the widgets and stores in the component those it has to
 * change later. Clicks mostly run the component's own operations, but the ghost switch talks to
 * replay::GhostBus directly. The component is added while its page is still active, and the page
 * is switched off near the end, so that order has to stay.
 */
#include "scenes/menu_scene_profile.h"

#include <string>

#include "content/garage_pictures.h"
#include "content/menu_icons.h"
#include "content/portraits.h"
#include "menu/select_profile.h"
#include "menu/setting_page.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "replay/ghost_bus.h"
#include "scenes/ad_popups.h"
#include "scenes/menu_garage_widgets.h"
#include "scenes/menu_widgets.h"
#include "scenes/page_effects.h"

namespace vt::scenes {

namespace {

using namespace menu_widgets;
namespace pics = content::garage_pictures;

// Columns are 190 apart and rows 166, which leaves gaps of 62 and 38 between pictures.
constexpr float kPicSize = 128;
constexpr float kPicCols[] = {355, 545, 735, 925};  // centres
constexpr float kPicRows[] = {300, 466};

}  // namespace

SelectProfile* BuildProfilePage(GameObject* canvas) {
  // Built shown, so that the page's creation step runs with the scene; hidden at the end.
  GameObject* page = PageRoot("SelectProfile", canvas);
  page_effects::FadeIn(Fill("Backdrop", page, {0, 0, 1280, 720}, {0.02f, 0.03f, 0.06f, 0.55f}));
  auto* profile = page->AddComponent<SelectProfile>();

  Title(page, "YOUR PROFILE");
  Label("Subtitle", page, {0, 170, 1280, 36}, "Pick a picture and type your name", 26, kMuted, TextAnchor::MiddleCenter,
        false);
  Card("Pictures", page, {230, 214, 820, 336}, kCard, 30)->GetComponent<Image>()->raycastTarget = false;
  const auto pictures = content::ProfilePictures();
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Fills rows from left to right: i = 5 gives column 1, row 1, so the centre is 545, 466. The
    // grid has eight cells, and the modulo on the row keeps the index in range by sending a ninth
    // picture back to the first cell.
    const float cx = kPicCols[i % 4], cy = kPicRows[(i / 4) % 2];
    auto* pic =
        UI::CreateRect("Pic_" + std::to_string(i + 1), page, {cx - kPicSize / 2, cy - kPicSize / 2, kPicSize, kPicSize})
            ->AddComponent<Image>();
    pic->picture = pictures[i];
    auto* b = pic->gameObject()->AddComponent<Button>();
    DressButton(*b, kWhite);
    // SelectPic gets the index from 0, although the object names count from 1. It matches the
    // place in AllPics because both follow the same loop.
    b->onClick.AddListener(WithClick([p = Ref<SelectProfile>(profile), i] {
      if (SelectProfile* sp = p.get()) sp->SelectPic(static_cast<int>(i));
    }));
    profile->AllPics.emplace_back(pic->gameObject());
  }

  Label("NameCaption", page, {390, 556, 500, 34}, "YOUR NAME", 24, kGold);
  GameObject* box = Card("NameField", page, {390, 592, 500, 76}, kWhite, 24);
  auto* field = box->AddComponent<InputField>();
  // The limit is the page's own constant, so field and page agree on the longest name.
  field->characterLimit = SelectProfile::kMaxNameLength;
  // Text and placeholder share one rectangle, 24 in from both ends of the box, so the typed name
  // starts where the hint did.
  field->textComponent = Label("Text", box, {414, 592, 452, 76}, "", 36, kInk, TextAnchor::MiddleLeft);
  field->placeholder = Label("Placeholder", box, {414, 592, 452, 76}, "Type your name", 30,
                             Color::FromRgba8(130, 136, 150), TextAnchor::MiddleLeft, false);
  // No Button is added to the box here, so the styling applies only if it already has one.
  if (auto* b = box->GetComponent<Button>()) DressButton(*b, kWhite);
  profile->PlayerName = field;

  profile->NextBtn = BigButton("NextBtn", page, {912, 590, 260, 80}, "PLAY", Icon::Play, kGreen,
                               Bind(profile, &SelectProfile::OpenMenu))
                         ->gameObject();
  // Switched off separately from the page, so showing the page does not bring the button up; it
  // has to be activated through profile->NextBtn.
  profile->NextBtn->SetActive(false);
  page->SetActive(false);
  return profile;
}

SettingPage* BuildSettingsPage(GameObject* canvas) {
  // Built shown, so that the page's creation step (the stored switch applied)
  // runs with the scene; hidden at the end.
  GameObject* page = PageRoot("SettingPage", canvas);
  auto* settings = page->AddComponent<SettingPage>();
  page_effects::FadeIn(Fill("Backdrop", page, {0, 0, 1280, 720}, kDim));
  // Everything in the box is placed relative to r, so the box can be moved by changing this line
  // alone.
  const Rect r{360, 104, 560, 584};
  GameObject* card = Card("Box", page, r, kPopup, 30);
  Label("Title", card, {r.x, r.y + 16, r.width, 70}, "SETTINGS", 48, kGold);

  Label("SoundCaption", card, {r.x + 50, r.y + 100, 250, 100}, "SOUND", 36, kWhite, TextAnchor::MiddleLeft);
  GameObject* face = Card("SoundFace", card, {r.x + 330, r.y + 100, 180, 100}, kBlue, 26);
  auto* b = face->AddComponent<Button>();
  DressButton(*b, kBlue);
  // The switch's picture: the page keeps this one until the switch is pressed.
  settings->sp_sound = PictureImage("SoundButton", face, {r.x + 375, r.y + 105, 90, 90}, pics::SpeakerOn());
  // The page gets both pictures, so it can change sp_sound without loading any itself.
  settings->img_on = pics::SpeakerOn();
  settings->img_off = pics::SpeakerOff();
  b->onClick.AddListener(Bind(settings, &SettingPage::OnSoundClick));

  // The ghost of the level's best run in single-player races.
  Label("GhostCaption", card, {r.x + 50, r.y + 210, 270, 70}, "GHOST RUN", 32, kWhite, TextAnchor::MiddleLeft);
  GameObject* ghostFace = Card("GhostFace", card, {r.x + 330, r.y + 210, 180, 70}, kBlue, 22);
  auto* ghost = ghostFace->AddComponent<Button>();
  DressButton(*ghost, kBlue);
  Text* ghostLabel =
      Label("Text", ghostFace, {r.x + 330, r.y + 210, 180, 70}, replay::GhostBus::Enabled() ? "ON" : "OFF", 32, kWhite);
  // Flips the setting first and then reads it back for the label, so ON becomes OFF in one click.
  // The flip happens even if the label is gone. Apart from the build, this is the one place here
  // that sets the text.
  ghost->onClick.AddListener([label = Ref<Text>(ghostLabel)] {
    replay::GhostBus::SetEnabled(!replay::GhostBus::Enabled());
    if (Text* t = label.get()) t->text = replay::GhostBus::Enabled() ? "ON" : "OFF";
  });

  BuildSocialLinksRow(card, {r.x + 50, r.y + 296, r.width - 100, 66});
  BigButton("MoreGames", card, {r.x + 70, r.y + 380, 420, 86}, "MORE GAMES", Icon::Globe, kOrange,
            Bind(settings, &SettingPage::MoreGames));
  BigButton("Close", card, {r.x + 70, r.y + 480, 420, 86}, "CLOSE", Icon::Back, kSteel,
            Bind(settings, &SettingPage::Close));
  page->SetActive(false);
  // Added after the page is hidden, so unlike SettingPage it joins a card that is already
  // inactive.
  card->AddComponent<garage_widgets::SpringIn>();
  return settings;
}

}  // namespace vt::scenes
