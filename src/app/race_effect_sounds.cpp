/*
 * Finds what to play by comparison: once a frame LateUpdate sets the collision count, boost,
 * shield flag and countdown against the values kept from the frame before, and plays a clip where
 * something began. Awake makes one source for single clips and one for the tyre loop. Without a
 * player's bus that has a VehicleController, the tyres stop and the kept values stay as they are.
 */
#include "app/race_effect_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/synth_clips.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "race/count_down_label.h"
#include "race/ingame_manager.h"
#include "race/spawn_ai_traffic.h"

namespace vt::app {

namespace {

// Above this speed (km/h) on grass the tyres are heard.
constexpr float kTyresFrom = 8;

}  // namespace

RaceEffectSounds* RaceEffectSounds::Create() {
  GameObject* o = GameObject::Create("RaceEffectSounds");
  GameObject::DontDestroyOnLoad(o);
  return o->AddComponent<RaceEffectSounds>();
}

void RaceEffectSounds::Awake() {
  auto make = [this](const char* name) {
    auto* s = GameObject::Create(name, gameObject())->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 0;
    return s;
  };
  effects_ = make("Effects");
  tyres_ = make("Tyres");
  tyres_->clip = synth::TyresOnGrass();
  tyres_->loop = true;
}

void RaceEffectSounds::Play(const char* clip, float volume) {
  // Noted before the source is looked up, so the list names the clip even when the source is gone.
  played_.emplace_back(clip);
  if (AudioSource* s = effects_.get()) s->PlayOneShot(synth::ByName(clip), volume);
}

void RaceEffectSounds::LateUpdate() {
  IngameManager* race = IngameManager::Obj.get();
  GameObject* bus = race ? race->_player.get() : nullptr;
  auto* vc = bus ? bus->GetComponent<VehicleController>() : nullptr;
  AudioSource* tyres = tyres_.get();
  if (!vc || !tyres) {
    if (tyres && tyres->isPlaying()) tyres->Stop();
    return;
  }
  const TrafficStats& stats = TrafficStats::Of(gameObject()->engine());
  const Vec3 velocity = vc->body() ? vc->body()->velocity() : Vec3(0);
  if (race_ != race) {
    // A new race: nothing of the last one is heard again.
    race_ = race;
    // The current values become the baseline: with 5 collisions already counted, only the sixth is
    // heard, and a shield already on stays silent.
    collisions_ = stats.playerCollisions;
    lastVelocity_ = velocity;
    lastBoost_ = vc->boost();
    lastShield_ = IngameManager::isShieldActivated;
    countDownShownAt_ = -1;
  }

  // A crash as loud as the knock the bus took.
  if (stats.playerCollisions > collisions_) {
    // A change of 2 m/s gives 0.25 + 2/8 = 0.5; from 6 m/s on the volume is full.
    float knock = glm::length(velocity - lastVelocity_);
    Play("Crash", std::clamp(0.25f + knock / kLoudCrash, 0.25f, 1.f));
  }
  collisions_ = stats.playerCollisions;
  lastVelocity_ = velocity;

  // Only the step from below 1 to 1 or more sounds, so a boost that lasts plays once.
  if (vc->boost() >= 1 && lastBoost_ < 1) Play("Booster", 0.9f);
  lastBoost_ = vc->boost();
  if (IngameManager::isShieldActivated && !lastShield_) Play("Shield", 0.8f);
  lastShield_ = IngameManager::isShieldActivated;

  // The countdown: a beep as each second starts, a higher one at the start.
  GameObject* countDown = race->CountDown.get();
  auto* label = countDown ? countDown->GetComponent<CountDownLabel>() : nullptr;
  if (label && countDown->activeInHierarchy()) {
    // Rounded up, 2.4 s left counts as second 3; at 0 no beep plays, as the start has its own.
    int second = static_cast<int>(std::ceil(label->left()));
    if (countDownShownAt_ < 0 || second != lastSecond_) {
      countDownShownAt_ = gameObject()->engine().time().time;
      lastSecond_ = second;
      if (second > 0) Play("CountdownBeep", 0.7f);
    }
  } else if (countDownShownAt_ >= 0) {
    // Back to -1, no countdown on show, so the start beep plays once.
    countDownShownAt_ = -1;
    Play("StartBeep", 0.8f);
  }

  // Tyres on grass, louder the faster the bus runs there.
  const float kmh = vc->speed();
  const bool onGrass = vc->isGrounded() && vc->groundResistance() > 0 && kmh > kTyresFrom && !vc->held();
  if (onGrass) {
    // 30 km/h gives 0.5 * 0.5 = 0.25; below 18 km/h the floor holds it at 0.15.
    tyres->volume = kTyreVolume * std::clamp(kmh / 60.f, 0.3f, 1.f);
    if (!tyres->isPlaying()) {
      played_.emplace_back("TyresOnGrass");
      tyres->Play();
    }
  } else if (tyres->isPlaying()) {
    tyres->Stop();
  }
}

}  // namespace vt::app
