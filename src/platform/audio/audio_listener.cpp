/*
 * Connects the static volume and pause properties to the current engine's audio system, and
 * registers each listener with its own engine's system while it is enabled.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"

namespace vt {

ListenerVolumeProperty::operator float() const {
  Engine* e = Engine::Current();
  // With no current engine the volume reads as full and, below, pause reads as false; writes are
  // ignored.
  return e ? AudioSystem::Of(*e).listenerVolume() : 1.f;
}

const ListenerVolumeProperty& ListenerVolumeProperty::operator=(float v) const {
  if (Engine* e = Engine::Current()) AudioSystem::Of(*e).setListenerVolume(v);
  return *this;
}

ListenerPauseProperty::operator bool() const {
  Engine* e = Engine::Current();
  return e && AudioSystem::Of(*e).listenerPaused();
}

const ListenerPauseProperty& ListenerPauseProperty::operator=(bool paused) const {
  if (Engine* e = Engine::Current()) AudioSystem::Of(*e).setListenerPaused(paused);
  return *this;
}

void AudioListener::OnEnable() { AudioSystem::Of(gameObject()->engine()).AddListener(this); }

void AudioListener::OnDisable() {
  if (auto* sys = gameObject()->engine().Get<AudioSystem>()) sys->RemoveListener(this);
}

}  // namespace vt
