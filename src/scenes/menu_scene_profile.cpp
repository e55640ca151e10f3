#include "scenes/menu_scene_profile.h"

#include <string>

#include "content/garage_pictures.h"
#include "content/portraits.h"
#include "menu/select_profile.h"
#include "menu/setting_page.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/page_widgets.h"
#include "scenes/menu_garage_widgets.h"

namespace vt::scenes {

namespace {

using namespace garage_widgets;
namespace pics = content::garage_pictures;
using page_widgets::Bind;

constexpr float kPicSize = 128;
constexpr float kPicCols[] = {355, 545, 735, 925};  // centres
constexpr float kPicRows[] = {262, 432};

}  // namespace

SelectProfile* BuildProfilePage(GameObject* canvas) {
  // Built shown, so that the page's creation step runs with the scene; hidden at the end.
  GameObject* page = UI::CreateRect("SelectProfile", canvas, {0, 0, 1280, 720});
  page->AddComponent<Image>()->color = {0.04f, 0.06f, 0.12f, 0.72f};
  auto* profile = page->AddComponent<SelectProfile>();

  Label("Title", page, {0, 36, 1280, 70}, "CHOOSE YOUR DRIVER", 54, kYellow);
  Label("Subtitle", page, {0, 106, 1280, 40}, "Pick a picture and type your name", 26, Color::White(),
        TextAnchor::MiddleCenter, false);
  Card("Pictures", page, {230, 160, 820, 360}, kCard)->raycastTarget = false;
  const auto pictures = content::ProfilePictures();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const float cx = kPicCols[i % 4], cy = kPicRows[(i / 4) % 2];
    Image* pic =
        UI::CreateRect("Pic_" + std::to_string(i + 1), page, {cx - kPicSize / 2, cy - kPicSize / 2, kPicSize, kPicSize})
            ->AddComponent<Image>();
    pic->picture = pictures[i];
    auto* b = pic->gameObject()->AddComponent<Button>();
    b->targetGraphic = pic;
    b->colors.normalColor = Color::FromRgba8(225, 225, 225);
    b->colors.pressedColor = Color::FromRgba8(170, 170, 170);
    b->onClick.AddListener([p = Ref<SelectProfile>(profile), i] {
      if (SelectProfile* sp = p.get()) sp->SelectPic(static_cast<int>(i));
    });
    profile->AllPics.emplace_back(pic->gameObject());
  }

  Label("NameCaption", page, {390, 534, 500, 36}, "YOUR NAME", 26, kYellow);
  Image* box = Card("NameField", page, {390, 572, 500, 76}, Color::FromRgba8(245, 246, 250));
  auto* field = box->gameObject()->AddComponent<InputField>();
  field->characterLimit = SelectProfile::kMaxNameLength;
  field->textComponent = Label("Text", box->gameObject(), {412, 572, 456, 76}, "", 36, kInk, TextAnchor::MiddleLeft);
  field->placeholder = Label("Placeholder", box->gameObject(), {412, 572, 456, 76}, "Type your name", 30,
                             Color::FromRgba8(140, 146, 160), TextAnchor::MiddleLeft, false);
  if (auto* b = box->gameObject()->GetComponent<Button>()) {
    b->targetGraphic = box;
    b->colors.normalColor = Color::FromRgba8(230, 230, 230);
    b->colors.highlightedColor = Color::White();
  }
  profile->PlayerName = field;

  profile->NextBtn =
      FaceButton("NextBtn", page, {980, 596, 260, 88}, "PLAY  >", kGreen, Bind(profile, &SelectProfile::OpenMenu))
          ->gameObject();
  profile->NextBtn->SetActive(false);
  page->SetActive(false);
  return profile;
}

SettingPage* BuildSettingsPage(GameObject* canvas) {
  // Built shown, so that the page's creation step (the stored switch applied)
  // runs with the scene; hidden at the end.
  GameObject* page = UI::CreateRect("SettingPage", canvas, {0, 0, 1280, 720});
  auto* settings = page->AddComponent<SettingPage>();
  UI::CreateRect("Dim", page, {0, 0, 1280, 720})->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
  Image* box = Card("Box", page, {360, 110, 560, 500}, kCard);
  box->gameObject()->AddComponent<SpringIn>();
  GameObject* card = box->gameObject();
  Label("Title", card, {380, 130, 520, 70}, "SETTINGS", 50, kYellow);

  Label("SoundCaption", card, {410, 240, 250, 110}, "SOUND", 36, Color::White(), TextAnchor::MiddleLeft);
  Image* face = Card("SoundFace", card, {690, 240, 180, 110}, kBlue);
  // The switch's picture: the page keeps this one until the switch is pressed.
  Image* icon = Picture("SoundButton", face->gameObject(), {730, 250, 100, 90}, pics::SpeakerOn());
  auto* b = face->gameObject()->AddComponent<Button>();
  b->targetGraphic = face;
  b->colors.normalColor = Color::FromRgba8(228, 228, 228);
  b->colors.pressedColor = Color::FromRgba8(165, 165, 165);

  b->onClick.AddListener(Bind(settings, &SettingPage::OnSoundClick));
  settings->sp_sound = icon;
  settings->img_on = pics::SpeakerOn();
  settings->img_off = pics::SpeakerOff();

  FaceButton("MoreGames", card, {430, 390, 420, 86}, "MORE GAMES", kOrange, Bind(settings, &SettingPage::MoreGames),
             pics::BusIcon());
  FaceButton("Close", card, {430, 500, 420, 86}, "CLOSE", kSlate, Bind(settings, &SettingPage::Close));
  page->SetActive(false);
  return settings;
}

}  // namespace vt::scenes
