#pragma once
// The game's sounds, synthesised by code: engine loops, a siren, a click,
// the win and fail jingles and three music loops. Each clip is created once
// per program and shared (clips never change); its samples are made when
// first read, so a run that plays nothing aloud makes none. Loops join
// seamlessly: their tones complete whole cycles over the loop.
#include <string_view>
#include <thread>

#include "platform/audio/audio_clip.h"

namespace vt::synth {

// A bus engine's rumble at idle (a 1 s loop); raise the source's pitch with speed.
AudioClipPtr BusEngine();
// A car's lighter engine (a 1 s loop).
AudioClipPtr TrafficEngine();
// The traffic's low engine hum (a 0.5 s loop).
AudioClipPtr TrafficHum();
// A two-tone siren (a 2 s loop).
AudioClipPtr Siren();
// A short button click.
AudioClipPtr Click();
// A rising fanfare for a race won, and a falling one for a race lost.
AudioClipPtr WinJingle();
AudioClipPtr FailJingle();
// A quick run of ticks that slows down, like a spinning wheel of pictures (3 s).
AudioClipPtr Shuffle();
// Race effects: a crash, a booster's whoosh, the shield's hum, the
// countdown's beep and its start beep, and a loop of tyres on grass.
AudioClipPtr Crash();
AudioClipPtr Booster();
AudioClipPtr Shield();
AudioClipPtr CountdownBeep();
AudioClipPtr StartBeep();
AudioClipPtr TyresOnGrass();
// Music loops: the menu, the level selection, the race.
AudioClipPtr MenuMusic();
AudioClipPtr LevelSelectionMusic();
AudioClipPtr RaceMusic();

// By the names above ("BusEngine", "RaceMusic", ...); null for another name.
AudioClipPtr ByName(std::string_view name);

// Makes every clip's samples on a thread of its own, the music loops (the
// slow ones to make) first, so that neither the window's first frames nor
// the audio thread's first play of a sound wait for them. A clip asked for
// before it is ready is waited for; each is still made once. Join the
// thread before the program ends.
std::thread MakeSoundsInBackground();

}  // namespace vt::synth
