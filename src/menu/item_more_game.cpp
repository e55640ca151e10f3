/*
 * Repeats a pulse on its object: rung waits 0.8 to 2 seconds, callrung plays the spring, and its
 * completion calls rung again.
 */
#include "menu/item_more_game.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace vt {

void itemMoreGame::rung() {
  Tween::Stop(gameObject());
  gameObject()->transform().setLocalScale(Vec3(1));
  Invoke([this] { callrung(); }, Random::Range(0.8f, 2.0f), "callrung");
}

void itemMoreGame::callrung() {
  GameObject* slot = gameObject();
  Tween::Stop(slot);
  // Full size first, because ScaleFrom ends at the scale it finds.
  slot->transform().setLocalScale(Vec3(1));
  Tween::ScaleFrom(
      slot, {.x = 1.15f, .y = 1.15f, .time = 0.6f, .easeType = EaseType::spring, .onComplete = [this] { rung(); }});
}

}  // namespace vt
