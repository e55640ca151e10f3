/*
 * Builds one audio source per sound and starts or stops them on request. Menu and level selection
 * music exclude each other: starting one stops the other. The win and fail sounds silence the race
 * music in the same way. A source that is not set is skipped, so its sound is simply missing.
 */
#include "menu/sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/synth_clips.h"
#include "platform/core/game_object.h"

namespace vt {

namespace {

void Play(const Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Play();
}

void Stop(const Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->Stop();
}

}  // namespace

SoundManager* SoundManager::Create(GameObject* parent) {
  GameObject* root = GameObject::Create("SoundManager", parent);
  auto* mgr = root->AddComponent<SoundManager>();
  // Each source gets its own child object under `root`, so sounds can overlap and each keeps its
  // own loop flag and volume.
  auto source = [root](const char* name, AudioClipPtr clip, bool loop, float volume) {
    auto* s = GameObject::Create(name, root)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    // Nothing may sound by itself when the scene starts; a source waits for one of the methods
    // below.
    s->playOnAwake = false;
    s->loop = loop;
    s->volume = volume;
    return Ref<AudioSource>(s);
  };
  mgr->audio_menu = source("audio_menu", synth::MenuMusic(), true, 0.35f);
  mgr->audio_btn = source("audio_btn", synth::Click(), false, 0.8f);
  mgr->audio_levelFail = source("audio_levelFail", synth::FailJingle(), false, 1);
  mgr->audio_levelWin = source("audio_levelWin", synth::WinJingle(), false, 1);
  mgr->audio_ingame = source("audio_ingame", synth::RaceMusic(), true, 0.35f);
  mgr->audio_levelSelection = source("audio_levelSelection", synth::LevelSelectionMusic(), true, 0.35f);
  mgr->audio_multi_shuffe = source("audio_multi_shuffe", synth::Shuffle(), false, 0.8f);
  return mgr;
}

void SoundManager::OnEnable() {
  // A second player does not displace the registered one, so callers keep reaching the same
  // instance.
  if (!staticscript_soundMgr) staticscript_soundMgr = this;
}

void SoundManager::OnDisable() { staticscript_soundMgr.reset(); }

void SoundManager::MenuMusic() {
  Play(audio_menu);
  Stop(audio_levelSelection);
}

void SoundManager::LevelSelectionPage() {
  Play(audio_levelSelection);
  Stop(audio_menu);
}

void SoundManager::MultiShuffleSound() { Play(audio_multi_shuffe); }

void SoundManager::LevelWin() {
  Play(audio_levelWin);
  Stop(audio_ingame);
}

void SoundManager::LevelFail() {
  Play(audio_levelFail);
  Stop(audio_ingame);
}

void SoundManager::ButtonSound() { Play(audio_btn); }

}  // namespace vt
