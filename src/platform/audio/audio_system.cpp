/*
 * Keeps the registered sources and listeners and, once a frame, turns the sounding sources into
 * voices for the mixer. The frame step runs in a fixed order: drop dead entries, start sources
 * waiting to play on awake, measure listener and source motion, refresh and submit the voices,
 * then clear away what the mixer marked finished. The voices live inside the sources, so the mixer
 * writes its results straight into their playback state.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace vt {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  // A second registration is ignored, so a source is not submitted to the mixer twice in a frame.
  for (auto& r : list)
    if (r.get() == item) return;
  list.emplace_back(item);
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<IMixer> mixer)
    : mixer_(mixer ? std::move(mixer) : std::make_unique<SilentMixer>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Engine& engine) {
  if (auto* s = engine.Get<AudioSystem>()) return *s;
  return engine.AddSubsystem<AudioSystem>();
}

void AudioSystem::SetMixer(std::unique_ptr<IMixer> mixer) {
  if (mixer_) mixer_->Close();
  mixer_ = mixer ? std::move(mixer) : std::make_unique<SilentMixer>();
}

void AudioSystem::setListenerVolume(float volume) {
  // Caught before clamping, because a NaN fails both of std::clamp's comparisons and would come
  // back unchanged.
  if (std::isnan(volume)) {
    Debug::LogWarning("AudioListener.volume: not a number, ignored");
    return;
  }
  listenerVolume_ = Clamp01(volume);
}

AudioListener* AudioSystem::activeListener() const {
  // Registration order decides between several enabled listeners; one about to be destroyed is
  // passed over.
  for (auto& r : listeners_)
    if (AudioListener* l = r.get(); l && !l->destroyPending() && l->isActiveAndEnabled()) return l;
  return nullptr;
}

ListenerState AudioSystem::listenerState() const {
  ListenerState state;
  state.volume = listenerVolume_;
  if (AudioListener* l = activeListener()) {
    state.position = l->transform().position();
    state.rotation = l->transform().rotation();
  }
  return state;
}

std::vector<AudioSource*> AudioSystem::ActiveSources() const {
  std::vector<AudioSource*> out;
  for (auto& r : sources_)
    if (AudioSource* s = r.get(); s && (s->play_.playing || !s->play_.oneShots.empty())) out.push_back(s);
  return out;
}

void AudioSystem::AddSource(AudioSource* s) { AddOnce(sources_, s); }

void AudioSystem::RemoveSource(AudioSource* s) {
  std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r.get() == s; });
}

void AudioSystem::AddListener(AudioListener* l) { AddOnce(listeners_, l); }

void AudioSystem::RemoveListener(AudioListener* l) {
  std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

void AudioSystem::AfterLateUpdate() {
  Engine* engine = Engine::Current();
  const float dt = engine ? engine->time().unscaledDeltaTime : 0.f;
  std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r || r->destroyPending(); });
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r || r->destroyPending(); });

  // Sources enabled this frame start now, with the settings made since
  // (over a copy, as Play may change the list: only in a frame that has any).
  const bool anyAwake = std::any_of(sources_.begin(), sources_.end(), [](const Ref<AudioSource>& r) {
    AudioSource* s = r.get();
    return s && s->play_.awakePlayPending;
  });
  if (anyAwake) {
    const auto sources = sources_;
    for (auto& r : sources) {
      AudioSource* s = r.get();
      if (!s || !s->play_.awakePlayPending) continue;
      // Cleared before the checks, so a source that fails them is not tried again next frame.
      s->play_.awakePlayPending = false;
      if (s->playOnAwake && s->clip && s->isActiveAndEnabled()) s->Play();
    }
  }

  const ListenerState listener = listenerState();
  AudioListener* current = activeListener();
  // A change of listener zeroes the velocity; otherwise the distance between the two would count
  // as one frame's motion and bend every pitch.
  if (current != trackedListener_.get()) {
    trackedListener_ = current;
    listenerVelocity_ = Vec3(0);
  } else if (dt > 0) {
    listenerVelocity_ = (listener.position - listenerLastPosition_) / dt;
  }
  listenerLastPosition_ = listener.position;

  voices_.clear();
  for (auto& r : sources_) {
    AudioSource* s = r.get();
    if (!s) continue;
    auto& play = s->play_;
    if (!play.playing && play.oneShots.empty()) {
      // Forgetting the position lets a source moved while silent start again at zero velocity.
      play.hasLastPosition = false;
      continue;
    }
    const Vec3 pos = s->transform().position();
    // With a zero dt the last velocity is kept, which avoids dividing by zero.
    if (!play.hasLastPosition)
      play.velocity = Vec3(0);
    else if (dt > 0)
      play.velocity = (pos - play.lastPosition) / dt;
    play.lastPosition = pos;
    play.hasLastPosition = true;

    // Blend also scales the Doppler level: level 1 at blend 0.5 acts as 0.5, and a 2D source gets
    // no shift.
    const float blend = Clamp01(s->spatialBlend);
    const float doppler =
        DopplerPitch(pos, play.velocity, listener.position, listenerVelocity_, std::max(s->dopplerLevel, 0.f) * blend);
    const bool held = listenerPaused_ && !s->ignoreListenerPause;
    auto fill = [&](AudioVoice& v, float scale) {
      // Muting only zeroes the level; the voice is still submitted, so its cursor moves on. The
      // one-shot scale is applied after the clamp, so volume 1 with scale 2 gives 2.
      v.volume = s->mute ? 0.f : Clamp01(s->volume) * scale;
      v.pitch = std::clamp(s->pitch, 0.f, 3.f) * doppler;
      v.spatialBlend = blend;
      v.minDistance = s->minDistance;
      v.maxDistance = s->maxDistance;
      v.rolloff = s->rolloffMode;
      v.position = pos;
    };
    if (play.playing) {
      fill(play.main, 1);
      play.main.loop = s->loop;
      play.main.paused = play.paused || held;
      voices_.push_back(&play.main);
    }
    for (auto& shot : play.oneShots) {
      fill(shot.voice, shot.scale);
      // A source's own pause holds just its clip; one-shots stop only for the listener pause.
      shot.voice.paused = held;
      voices_.push_back(&shot.voice);
    }
  }

  mixer_->Update(voices_, listener, dt);
  // These pointers reach into the one-shot vectors, which the erasing below may shift, so they are
  // dropped first.
  voices_.clear();

  for (auto& r : sources_) {
    AudioSource* s = r.get();
    if (!s) continue;
    auto& play = s->play_;
    if (play.playing && play.main.finished) {
      play.playing = false;
      play.paused = false;
      play.main = AudioVoice{};
    }
    std::erase_if(play.oneShots, [](const AudioSource::OneShot& o) { return o.voice.finished; });
  }
}

void AudioSystem::Shutdown() {
  if (mixer_) mixer_->Close();
  sources_.clear();
  listeners_.clear();
}

}  // namespace vt
