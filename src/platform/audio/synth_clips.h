#pragma once
// The game's sounds, synthesised by code: engine loops, a siren, a click,
// the win and fail jingles and three music loops. Each is made once per
// program on first use and shared (clips never change). Loops join
// seamlessly: their tones complete whole cycles over the loop.
#include <string_view>
#include <thread>

#include "platform/audio/audio_clip.h"

namespace vt::synth {

// A bus engine's rumble at idle (a 1 s loop); raise the source's pitch with speed.
AudioClipPtr BusEngine();
// A car's lighter engine (a 1 s loop).
AudioClipPtr TrafficEngine();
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

// Makes the music loops (the slow ones to make) on a thread of its own, the
// race's and the menu's first, so that the window's first frames need not
// wait for them. A loop asked for before it is ready is waited for; each is
// still made once. Join the thread before the program ends.
std::thread MakeMusicInBackground();

}  // namespace vt::synth
