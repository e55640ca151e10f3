/*
 * Turns two vehicles' straight-line distances to the finish into marker positions along a strip.
 * BuildRouteMap lays the strip out and hands its objects to a RouteMap; init, run once after a
 * short delay, takes the starting distances, and Update divides the current ones by them. Until
 * both starting distances are above zero, Update leaves the markers where they were built. In
 * single-player races Awake switches the object off and no distance is taken.
 */
#include "race/route_map.h"

#include "menu/menu.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "race/ingame_manager.h"

namespace vt {

namespace {

// A reference that yields no object gives null without calling map.
GameObject* Remap(const std::function<GameObject*(const GameObject*)>& map, const Ref<GameObject>& r) {
  GameObject* g = r.get();
  return g ? map(g) : nullptr;
}

// The marker's x at `fraction` of the way from the start mark to the finish mark.
void Place(GameObject& marker, const GameObject& start, const GameObject& finish, float fraction) {
  // Only x changes, so each marker keeps its own height beside the bar. With marks 400 apart, a
  // fraction of 0.25 puts the marker 100 right of the start mark and -0.1 puts it 40 to the left.
  float x0 = start.transform().position().x;
  float span = finish.transform().position().x - x0;
  Vec3 p = marker.transform().position();
  p.x = x0 + fraction * span;
  marker.transform().setPosition(p);
}

}  // namespace

float RouteMap::CheckDistance(const GameObject& start, const GameObject& finish) {
  return glm::distance(start.transform().position(), finish.transform().position());
}

void RouteMap::Awake() {
  if (Menu::isSinglePlayer) gameObject()->SetActive(false);
}

void RouteMap::Start() {
  // init does not retry, so the race manager, both vehicles and the finish must exist when the
  // delay ends; a distance not taken stays 0 and keeps Update from moving either marker.
  if (!Menu::isSinglePlayer) Invoke([this] { init(); }, kInitDelay, "init");
}

void RouteMap::init() {
  if (!Bar_AI_car_1) Bar_AI_car_1 = GameObject::Find("AI_Car_Map_1");
  if (!Bar_Player_Car) Bar_Player_Car = GameObject::Find("Player_Car_Map");
  if (!GameFinish) GameFinish = GameObject::FindWithTag("Finish");
  IngameManager* race = IngameManager::Obj.get();
  GameObject* finish = GameFinish.get();
  if (!race || !finish) return;
  if (GameObject* ai = race->_ai[0].get()) Aicar_1_TotalDis = CheckDistance(*ai, *finish);
  if (GameObject* player = race->_player.get()) Player_TotalDis = CheckDistance(*player, *finish);
}

void RouteMap::Update() {
  if (Menu::isSinglePlayer) return;
  IngameManager* race = IngameManager::Obj.get();
  GameObject* finish = GameFinish.get();
  GameObject* start = Bar_Start.get();
  GameObject* end = Bar_Finish.get();
  if (!race || !finish || !start || !end) return;
  GameObject* ai = race->_ai[0].get();
  GameObject* player = race->_player.get();
  // Guards the divisions below. The negated comparison also rejects NaN, which a test for <= 0
  // would let through.
  if (!ai || !player || !(Aicar_1_TotalDis > 0) || !(Player_TotalDis > 0)) return;
  // A vehicle that started 800 from the finish and is now 600 away gives 1 - 600 / 800 = 0.25.
  // Where the road bends away from the finish, the marker moves back.
  if (GameObject* m = Bar_AI_car_1.get()) Place(*m, *start, *end, 1 - CheckDistance(*ai, *finish) / Aicar_1_TotalDis);
  if (GameObject* m = Bar_Player_Car.get())
    Place(*m, *start, *end, 1 - CheckDistance(*player, *finish) / Player_TotalDis);
}

void RouteMap::OnCloned(const std::function<GameObject*(const GameObject*)>& map) {
  Bar_Start = Remap(map, Bar_Start);
  Bar_Finish = Remap(map, Bar_Finish);
  Bar_AI_car_1 = Remap(map, Bar_AI_car_1);
  Bar_Player_Car = Remap(map, Bar_Player_Car);
  GameFinish = Remap(map, GameFinish);
}

RouteMap* BuildRouteMap(GameObject* canvas) {
  // The strip across the top centre, below the clock's place; marks at its ends.
  constexpr float kLeft = 440, kRight = 840, kTop = 92, kHeight = 14;
  // Leaves 20 beside and 22 above and below the bar: x 420 to 860, y 70 to 128. The children give
  // their rectangles in the same canvas coordinates, not relative to this one.
  GameObject* root = UI::CreateRect("RouteMap", canvas, {kLeft - 20, kTop - 22, kRight - kLeft + 40, kHeight + 44});
  auto panel = [](GameObject* g, const Color& c) {
    auto* img = g->AddComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return g;
  };
  panel(root, {0.08f, 0.10f, 0.16f, 0.6f});
  panel(UI::CreateRect("Bar", root, {kLeft, kTop, kRight - kLeft, kHeight}), {0.85f, 0.85f, 0.88f, 1});
  // Six wide and shifted left by half of that, so the mark spans 437 to 443 around the bar's end
  // at 440.
  GameObject* start =
      panel(UI::CreateRect("Bar_Start", root, {kLeft - 3, kTop - 6, 6, kHeight + 12}), {0.2f, 0.8f, 0.3f, 1});
  GameObject* finish =
      panel(UI::CreateRect("Bar_Finish", root, {kRight - 3, kTop - 6, 6, kHeight + 12}), {0.95f, 0.95f, 0.95f, 1});
  // Markers centred on the start mark; the opponent's above the bar, the player's below.
  GameObject* ai = panel(UI::CreateRect("AI_Car_Map_1", root, {kLeft - 9, kTop - 18, 18, 18}), {0.95f, 0.5f, 0.15f, 1});
  GameObject* player =
      panel(UI::CreateRect("Player_Car_Map", root, {kLeft - 9, kTop + kHeight, 18, 18}), {0.2f, 0.6f, 0.95f, 1});
  auto* map = root->AddComponent<RouteMap>();
  // init looks up missing markers but not missing marks, so without these two Update returns
  // early. GameFinish is left unset for init to find by its tag.
  map->Bar_Start = start;
  map->Bar_Finish = finish;
  map->Bar_AI_car_1 = ai;
  map->Bar_Player_Car = player;
  return map;
}

}  // namespace vt
