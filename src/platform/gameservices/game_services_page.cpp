/*
 * Builds the whole page in one call to Create, from what the services hold at that moment; the
 * rows are not refreshed afterwards. Achievements or scores first become plain left and right
 * texts, and one loop then turns these into labels and into the strings that rows() returns. The
 * close button does not take the page down itself but asks the services to, through CloseUI.
 */
#include "platform/gameservices/game_services_page.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

namespace vt {

namespace {

constexpr Color kDim{0, 0, 0, 0.7f};
constexpr Color kBox{0.09f, 0.13f, 0.20f, 0.98f};
constexpr Color kRow{0.15f, 0.21f, 0.32f, 1};
constexpr Color kLight{0.95f, 0.96f, 1, 1};
constexpr Color kGold{1, 0.84f, 0.25f, 1};
constexpr Color kMuted{0.62f, 0.66f, 0.74f, 1};
constexpr Color kButton{0.18f, 0.48f, 0.85f, 1};

// With takesPresses false the image is no raycast target, so it is left out when a press looks for
// what it hit. The row strips and the focus frame use this.
Image* Fill(const std::string& name, GameObject* parent, const Rect& r, Color c, bool takesPresses) {
  auto* img = UI::CreateRect(name, parent, r)->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = takesPresses;
  return img;
}

Text* Label(const std::string& name, GameObject* parent, const Rect& r, const std::string& s, int size, Color c,
            TextAnchor a = TextAnchor::MiddleLeft, bool bold = false) {
  auto* t = UI::CreateRect(name, parent, r)->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = c;
  t->alignment = a;
  t->bold = bold;
  // Long names and dates stay on one line instead of wrapping into the next row.
  t->wrap = false;
  return t;
}

// One line of the page before it is drawn. `lit` picks the brighter colours, for an unlocked
// achievement or a score of the signed-in player's name.
struct Row {
  std::string left, right;
  bool lit = false;
};

std::vector<Row> AchievementRows(const LocalGameServices& gs) {
  std::vector<Row> rows;
  for (const auto& a : gs.achievements()) {
    // An achievement without a title is shown by its id.
    const std::string name = a.title.empty() ? a.id : a.title;
    // An empty `unlocked` means still locked; otherwise its text is shown after the word.
    rows.push_back({name, a.unlocked.empty() ? "Locked" : "Unlocked " + a.unlocked, !a.unlocked.empty()});
  }
  return rows;
}

std::vector<Row> LeaderboardRows(const LocalGameServices& gs) {
  std::vector<Row> rows;
  for (const auto& board : gs.boards()) {
    // Ranks start again at 1 for each board, and the boards follow one another in a single list.
    // The rank is just the position in scores(), so equal scores get different ranks.
    int rank = 0;
    for (const auto& s : gs.scores(board)) {
      ++rank;
      rows.push_back({std::to_string(rank) + ".  " + s.player + "   " + s.date, std::to_string(s.score),
                      s.player == gs.userName()});
    }
  }
  return rows;
}

}  // namespace

GameServicesPage* GameServicesPage::Create(LocalGameServices& services, LocalGameServices::Screen screen) {
  constexpr Rect kScreen{0, 0, kCanvasWidth, kCanvasHeight};
  GameObject* root = GameObject::Create("GameServicesPage");
  // Keeps the page open when the game changes scene underneath it.
  GameObject::DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  auto* page = root->AddComponent<GameServicesPage>();
  GameObject* body = UI::CreateRect("Page", root, kScreen);
  Fill("Backdrop", body, kScreen, kDim, true);
  Fill("Box", body, {240, 30, 800, 660}, kBox, true);

  const bool achievements = screen == LocalGameServices::Screen::Achievements;
  page->title_ = achievements ? "ACHIEVEMENTS" : "LEADERBOARD";
  Label("Title", body, {260, 45, 760, 60}, page->title_, 40, kGold, TextAnchor::MiddleCenter, true);
  const std::string who = services.authenticated() ? "Signed in as " + services.userName() : "Not signed in";
  Label("Player", body, {260, 100, 760, 30}, who, 20, kMuted, TextAnchor::MiddleCenter);

  std::vector<Row> rows = achievements ? AchievementRows(services) : LeaderboardRows(services);
  // An empty list still gets one row, with no right text, so the page says why it is bare.
  if (rows.empty()) rows.push_back({achievements ? "No achievements yet" : "No scores yet", "", false});
  // Rows past kMaxRows are neither drawn nor added to rows_. With several boards, the first ones
  // can use up all ten.
  const int shown = std::min<int>(static_cast<int>(rows.size()), kMaxRows);
  for (int i = 0; i < shown; ++i) {
    const Row& r = rows[static_cast<size_t>(i)];
    // Rows are 38 high and 44 apart, leaving a gap of 6. The tenth starts at 140 + 9 * 44 = 536
    // and ends at 574, clear of the focus frame at 596; a higher kMaxRows would run into it.
    const float y = 140.f + i * 44.f;
    GameObject* row = Fill("Row" + std::to_string(i + 1), body, {280, y, 720, 38}, kRow, false)->gameObject();
    // Labels use the page's coordinates although the row is their parent: 296 is 16 inside the
    // row's left edge at 280, and the right label ends at 984, 16 short of the edge at 1000.
    Label("Name", row, {296, y, 440, 38}, r.left, 20, r.lit ? kLight : kMuted);
    Label("State", row, {700, y, 284, 38}, r.right, 20, r.lit ? kGold : kMuted, TextAnchor::MiddleRight, r.lit);
    // The dash is left out when there is no right text, as in the placeholder row.
    page->rows_.push_back(r.right.empty() ? r.left : r.left + " - " + r.right);
  }

  // The one button, focused: a frame round it shows where Enter and A go.
  Fill("Focus", body, {536, 596, 208, 78}, kGold, false);
  // Four units smaller than the frame on each side, so moving or resizing one means changing the
  // other.
  auto* close = Fill("Close", body, {540, 600, 200, 70}, kButton, true);
  // `gs` is held as a bare pointer and is used only once it matches the engine's present services;
  // otherwise the press does nothing.
  close->gameObject()->AddComponent<Button>()->onClick.AddListener([gs = &services, engine = &root->engine()] {
    // The provider may have been replaced since the page opened.
    if (LocalGameServices::Of(*engine) == gs) gs->CloseUI();
  });
  Label("Text", close->gameObject(), {540, 600, 200, 70}, "CLOSE", 28, kLight, TextAnchor::MiddleCenter, true);
  return page;
}

}  // namespace vt
