/*
 * Plays the music loop, the clicks and the ending jingles, and gives the buses their engine loops.
 * Each Update decides afresh from the active scene, the UIManager's ending flags and whether a
 * SoundManager exists. The last music name, ended race and pressed pointers are remembered, so a
 * change is acted on once instead of every frame.
 */
#include "app/race_sounds.h"

#include "menu/sound_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/synth_clips.h"
#include "platform/audio/synth_engine_sound.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "race/ui_manager.h"
#include "scenes/build_list.h"

namespace vt::app {

RaceSounds* RaceSounds::Create() {
  GameObject* o = GameObject::Create("RaceSounds");
  GameObject::DontDestroyOnLoad(o);
  return o->AddComponent<RaceSounds>();
}

void RaceSounds::Awake() {
  auto make = [this](const char* name) {
    GameObject* o = GameObject::Create(name, gameObject());
    auto* s = o->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 0;
    s->ignoreListenerPause = false;
    return s;
  };
  music_ = make("Music");
  music_->loop = true;
  music_->volume = kMusicVolume;
  effects_ = make("Effects");
}

void RaceSounds::DressVehicles() {
  // A camera that already has a listener is passed over, so repeated calls do not add a second
  // one.
  if (Camera* cam = Camera::main(); cam && !cam->gameObject()->GetComponent<AudioListener>())
    cam->gameObject()->AddComponent<AudioListener>();
  for (const char* tag : {"Player", "AI"}) {
    for (GameObject* bus : GameObject::FindGameObjectsWithTag(tag)) {
      // Any AudioSource marks the bus as done, which makes the whole method repeatable.
      if (bus->GetComponent<AudioSource>()) continue;
      auto* s = bus->AddComponent<AudioSource>();
      s->clip = synth::BusEngine();
      s->loop = true;
      s->spatialBlend = 1;
      s->minDistance = 8;
      s->maxDistance = 160;
      s->volume = 0.4f;
      bus->AddComponent<EngineSound>();
    }
  }
}

void RaceSounds::Update() {
  if (!music_ || !effects_) return;
  const std::string scene = SceneManager::GetActiveScene().name;
  const bool race = scene == scenes::kRaceScene;
  UIManager* router = race ? UIManager::Obj.get() : nullptr;
  const bool ended = router && (router->IsLevelComplete || router->IsLevelFail);

  // A scene with the game's own sound player leaves its music, the race's
  // ending and the menu's clicks to it.
  const bool player = SoundManager::staticscript_soundMgr.get() != nullptr;
  // An empty name means silence: an ended race, a menu with its own sound player, or a scene that
  // is neither.
  std::string want = scene == scenes::kMenuScene ? (player ? "" : "MenuMusic") : race && !ended ? "RaceMusic" : "";
  if (want != musicFor_) {
    musicFor_ = want;
    music_->Stop();
    if (!want.empty()) {
      music_->clip = synth::ByName(want);
      music_->Play();
    }
  }
  if (ended && endedRace_ != router) {
    // Marked even when the sound player has the ending to itself, so no late jingle follows for
    // this router.
    endedRace_ = router;
    if (!player) effects_->PlayOneShot(router->IsLevelComplete ? synth::WinJingle() : synth::FailJingle());
  }
  // Runs on race frames 0, 30, 60 and so on, so a bus that joins later gets its engine within 30
  // frames.
  if (race && frame_++ % 30 == 0) DressVehicles();

  // A click for every new press that a button, toggle or slider takes.
  if (auto* ui = gameObject()->engine().Get<UISystem>(); ui && !(player && !race)) {
    // Rebuilt each frame and compared with the last set: a pointer that stays pressed for 40
    // frames clicks once, and clicks again after a release.
    std::set<int> now;
    for (const auto& p : ui->presses()) {
      if (!p.selectable) continue;
      now.insert(p.pointerId);
      if (!pressedPointers_.count(p.pointerId)) effects_->PlayOneShot(synth::Click(), 0.8f);
    }
    pressedPointers_ = std::move(now);
  }
}

}  // namespace vt::app
