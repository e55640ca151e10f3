/*
 * Synthesises the game's sound effects and music from sine waves and seeded noise. Each public
 * function keeps one shared clip in a static and gives it a name, a length and a function that
 * computes the samples later. Those functions start from a silent buffer or fill one directly, add
 * notes, drums or filtered noise, and in nearly all cases scale the result to a chosen peak. The
 * length given up front has to match the buffer built later, so both come from the same formula. A
 * background thread can build the whole set ahead of use.
 */
#include "platform/audio/synth_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vt::synth {

namespace {

constexpr int kRate = AudioClip::kDefaultSampleRate;
constexpr double kTau = 6.283185307179586;

// Rounds down. Clip lengths and buffers both go through here, so equal durations give equal sample
// counts.
size_t SampleCount(double seconds) { return static_cast<size_t>(seconds * kRate); }
std::vector<float> Silence(double seconds) { return std::vector<float>(SampleCount(seconds), 0.f); }

// A small, repeatable noise source (the same sounds every run).
struct Noise {
  // Must never be zero: the shifts and XORs would then yield zero for ever. Any other seed gives
  // its own repeatable sequence.
  uint32_t state = 0x9e3779b9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state to -1..1; a state of 2147483648, half the range, gives 0.
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

// Attack, then an exponential fall; 0 outside the note.
float Envelope(double t, double length, double attack, double decay) {
  if (t < 0 || t >= length) return 0;
  // The rise multiplies a decay that already runs from t = 0, so a slow attack peaks below 1:
  // attack 0.15 with decay 0.7 reaches about 0.81.
  double a = t < attack ? t / attack : 1.0;
  // Fades linearly over the last 20 ms; with 10 ms left the factor is 0.5.
  double release = std::min(1.0, (length - t) / 0.02);  // no click at the end
  return static_cast<float>(a * std::exp(-t / decay) * release);
}

// Twelve semitones double the frequency: 69 is 440 Hz, 81 is 880 Hz and 57 is 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a note of `midi` from `start` for `length` seconds: a few harmonics.
void AddNote(std::vector<float>& s, int midi, double start, double length, float level,
             std::initializer_list<float> harmonics, double decay = 0.35, double attack = 0.005) {
  double hz = NoteHz(midi);
  size_t from = static_cast<size_t>(start * kRate);
  // Cut at the buffer's end, so a note that runs past it writes nothing out of bounds.
  size_t to = std::min(s.size(), static_cast<size_t>((start + length) * kRate));
  for (size_t i = from; i < to; ++i) {
    double t = static_cast<double>(i - from) / kRate;
    float env = Envelope(t, length, attack, decay) * level;
    double v = 0;
    int k = 1;
    // The position in the list sets the multiple: {1, 0.5, 0.2} sounds hz at full level, 2 × hz at
    // half and 3 × hz at a fifth.
    for (float h : harmonics) v += h * std::sin(kTau * hz * k++ * t);
    s[i] += static_cast<float>(v) * env;
  }
}

void AddKick(std::vector<float>& s, double start, float level) {
  size_t from = static_cast<size_t>(start * kRate);
  double phase = 0;
  // Lasts a quarter of a second at most, less near the buffer's end.
  for (size_t i = from; i < std::min(s.size(), from + kRate / 4); ++i) {
    double t = static_cast<double>(i - from) / kRate;
    // Phase is summed step by step because the pitch falls, from 140 Hz at the start to about 54
    // Hz after 0.1 s; this keeps the wave continuous.
    phase += kTau * (50 + 90 * std::exp(-t * 30)) / kRate;
    s[i] += static_cast<float>(std::sin(phase) * std::exp(-t * 12)) * level;
  }
}

void AddHat(std::vector<float>& s, double start, float level, Noise& n) {
  size_t from = static_cast<size_t>(start * kRate);
  float last = 0;
  for (size_t i = from; i < std::min(s.size(), from + kRate / 20); ++i) {
    double t = static_cast<double>(i - from) / kRate;
    float x = n.Next();
    // Differences between neighbouring samples cancel slow movement and leave the hiss.
    float high = x - last;  // a crude high-pass
    last = x;
    s[i] += high * static_cast<float>(std::exp(-t * 60)) * level;
  }
}

// Keeps the mix inside -1..1 with headroom.
void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::abs(v));
  // An all-zero buffer is left alone, as there is no peak to divide by. Otherwise a peak of 2 with
  // a target of 0.8 scales everything by 0.4.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

std::vector<float> Engine(int baseHz, int harmonics, float noiseLevel, uint32_t seed) {
  // One second holds whole cycles of every harmonic of an integer base.
  std::vector<float> s = Silence(1.0);
  Noise n;
  n.state = seed;
  float lowNoise = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    // Levels fall as 1/k, with even harmonics cut by a further 1.6: the second gets 0.31 and the
    // third 0.33. The k * 0.7 offset staggers their phases.
    for (int k = 1; k <= harmonics; ++k) v += std::sin(kTau * baseHz * k * t + k * 0.7) / (k * (k % 2 ? 1.0 : 1.6));
    // The firing pulses: noise gated by the crank's turn.
    lowNoise += (n.Next() - lowNoise) * 0.08f;
    // Runs at half the base frequency, so only an even base gives whole turns in the one-second
    // loop: 38 makes 19 and 62 makes 31.
    double gate = 0.5 + 0.5 * std::sin(kTau * baseHz * 0.5 * t);
    s[i] = static_cast<float>(v + noiseLevel * lowNoise * gate * 6);
  }
  Normalise(s, 0.8f);
  return s;
}

// Chords as midi roots with a minor or major third; `bars` of 4 beats.
struct Tune {
  double bpm;
  std::array<int, 4> roots;
  std::array<bool, 4> minor;
  int melodyBase;
  std::array<int, 8> melody;  // scale steps per half bar; -1 rests
  float drums;
  uint32_t seed;
};

std::vector<float> Music(const Tune& tune) {
  const double beat = 60.0 / tune.bpm;
  // At 104 bpm a beat is about 0.577 s and the loop about 9.23 s.
  const double length = beat * 16;  // four bars, then it loops
  std::vector<float> s = Silence(length);
  Noise n;
  n.state = tune.seed;
  static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11, 12};
  for (int bar = 0; bar < 4; ++bar) {
    int root = tune.roots[bar];
    int third = tune.minor[bar] ? 3 : 4;
    double t0 = bar * 4 * beat;
    // Bass on every beat, the chord as an arpeggio of eighths.
    for (int b = 0; b < 4; ++b) AddNote(s, root - 12, t0 + b * beat, beat * 0.9, 0.5f, {1, 0.5f, 0.2f}, 0.4);
    // Root, third and fifth: root 57 with a minor third gives 57, 60, 64. The eighths below cycle
    // through them an octave higher, starting over from the root in each bar.
    int chord[3] = {root, root + third, root + 7};
    for (int e = 0; e < 8; ++e)
      AddNote(s, chord[e % 3] + 12, t0 + e * beat / 2, beat / 2 * 0.95, 0.18f, {1, 0.3f, 0.15f, 0.05f}, 0.2);
    for (int h = 0; h < 2; ++h) {
      // Two steps per bar: the second half of bar 1 reads entry 3, and bar 3 ends on entry 7.
      int step = tune.melody[(bar * 2 + h) % 8];
      if (step < 0) continue;
      // Steps index the major scale above melodyBase, whatever the chord: base 69 with step 4
      // gives 76, and step 7 is the octave.
      AddNote(s, tune.melodyBase + kMajor[step % 8], t0 + h * 2 * beat, beat * 1.9, 0.3f, {1, 0.2f, 0.1f}, 0.8, 0.02);
    }
    if (tune.drums > 0) {
      for (int b = 0; b < 4; ++b) {
        // Kicks fall on the first and third beats, hats halfway through every beat. All hats draw
        // from one noise stream, so each differs.
        if (b % 2 == 0) AddKick(s, t0 + b * beat, tune.drums);
        AddHat(s, t0 + b * beat + beat / 2, tune.drums * 0.4f, n);
      }
    }
  }
  // Bass, chord, melody and drums are summed freely above and may pass 1, so scaling has to come
  // last.
  Normalise(s, 0.7f);
  return s;
}

// A clean beep of `length` seconds, and a short silence after it.
constexpr double kBeepTail = 0.02;
std::vector<float> Beep(int midi, double length, double decay, float peak) {
  std::vector<float> s = Silence(length + kBeepTail);
  AddNote(s, midi, 0, length, 0.6f, {1, 0.2f}, decay, 0.003);
  Normalise(s, peak);
  return s;
}

}  // namespace

// A clip of `seconds` made when first played aloud.
AudioClipPtr Lazy(const char* name, double seconds, std::function<std::vector<float>()> make) {
  // The sample count is fixed here, before `make` has run, so `make` must return exactly that many
  // samples.
  return AudioClip::CreateLazy(name, kRate, static_cast<int>(SampleCount(seconds)), std::move(make));
}

// A music loop (four bars), made when first played aloud.
AudioClipPtr LazyMusic(const char* name, const Tune& tune) {
  // Repeats the length formula in Music; change both together. The tune is captured by value
  // because the lambda runs after the caller's temporary is gone.
  return Lazy(name, 60.0 / tune.bpm * 16, [tune] { return Music(tune); });
}

AudioClipPtr BusEngine() {
  // A function-local static is initialised once even when threads race to it, so the background
  // thread and the game share one clip.
  static const AudioClipPtr clip = Lazy("BusEngine", 1.0, [] { return Engine(38, 10, 0.5f, 11); });
  return clip;
}

AudioClipPtr TrafficEngine() {
  static const AudioClipPtr clip = Lazy("TrafficEngine", 1.0, [] { return Engine(62, 7, 0.3f, 23); });
  return clip;
}

AudioClipPtr TrafficHum() {
  // Half a second at half the rate: whole cycles of every partial.
  constexpr int kHumRate = kRate / 2, kSamples = kHumRate / 2;
  static const AudioClipPtr clip = AudioClip::CreateLazy("TrafficHum", kHumRate, kSamples, [] {
    std::vector<float> s(kSamples);
    for (int i = 0; i < kSamples; ++i) {
      double t = static_cast<double>(i) / kHumRate;
      // In half a second the 28, 56, 112 and 168 Hz partials make 14, 28, 56 and 84 cycles, and
      // the 8 Hz flutter 4. The weights sum to 0.9, which keeps the result in range without
      // Normalise.
      double v = 0.45 * std::sin(kTau * 56 * t) + 0.25 * std::sin(kTau * 112 * t) + 0.12 * std::sin(kTau * 168 * t) +
                 0.08 * std::sin(kTau * 28 * t);
      s[static_cast<size_t>(i)] = static_cast<float>(v * (0.85 + 0.15 * std::sin(kTau * 8 * t)));
    }
    return s;
  });
  return clip;
}

AudioClipPtr Siren() {
  static const AudioClipPtr clip = Lazy("Siren", 2.0, [] {
    // 700 Hz and 950 Hz for half a second each: whole cycles, so the loop joins.
    std::vector<float> s = Silence(2.0);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // Picks the tone by half second: t = 0.6 gives 1, hence 950 Hz, and t = 1.2 gives 2, hence
      // 700 Hz.
      double hz = static_cast<int>(t / 0.5) % 2 ? 950 : 700;
      // Carrying the phase across the switch avoids a jump in the wave.
      phase += kTau * hz / kRate;
      double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
      s[i] = static_cast<float>(v);
    }
    Normalise(s, 0.7f);
    return s;
  });
  return clip;
}

AudioClipPtr Click() {
  static const AudioClipPtr clip = Lazy("Click", 0.05, [] {
    std::vector<float> s = Silence(0.05);
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // Both tones decay to under 1% of full level within the 50 ms, so no separate fade is
      // needed.
      s[i] = static_cast<float>(std::sin(kTau * 1800 * t) * std::exp(-t * 120) +
                                std::sin(kTau * 900 * t) * std::exp(-t * 80) * 0.5);
    }
    Normalise(s, 0.6f);
    return s;
  });
  return clip;
}

AudioClipPtr WinJingle() {
  static const AudioClipPtr clip = Lazy("WinJingle", 1.8, [] {
    std::vector<float> s = Silence(1.8);
    const int notes[] = {72, 76, 79, 84};  // C E G C
    // Notes start 0.14 s apart but last 0.3 s, so they overlap; the fourth starts at 0.42 s and
    // rings on.
    for (int i = 0; i < 4; ++i)
      AddNote(s, notes[i], i * 0.14, i == 3 ? 1.2 : 0.3, 0.5f, {1, 0.5f, 0.25f, 0.1f}, i == 3 ? 0.6 : 0.25);
    // This note and the next start with the top C, turning the run's end into a held chord.
    AddNote(s, 79, 0.42, 1.2, 0.3f, {1, 0.4f}, 0.6);
    AddNote(s, 76, 0.42, 1.2, 0.3f, {1, 0.4f}, 0.6);
    Normalise(s, 0.8f);
    return s;
  });
  return clip;
}

AudioClipPtr FailJingle() {
  static const AudioClipPtr clip = Lazy("FailJingle", 2.0, [] {
    std::vector<float> s = Silence(2.0);
    const int notes[] = {67, 66, 65, 64};  // falling semitones
    // Starts are 0.38 s apart and the first three notes last 0.36 s, leaving a 20 ms gap after
    // each.
    for (int i = 0; i < 4; ++i)
      AddNote(s, notes[i], i * 0.38, i == 3 ? 0.9 : 0.36, 0.5f, {1, 0.7f, 0.5f, 0.3f, 0.2f}, i == 3 ? 0.5 : 0.3, 0.02);
    Normalise(s, 0.8f);
    return s;
  });
  return clip;
}

AudioClipPtr Shuffle() {
  static const AudioClipPtr clip = Lazy("Shuffle", 3.0, [] {
    std::vector<float> s = Silence(3.0);
    // Ticks 40 ms apart at first, stretching to 200 ms; the pitch climbs a little with each.
    double t = 0, gap = 0.04;
    int k = 0;
    while (t < 2.8) {
      // The pitch cycles through 84, 86 and 88, then starts again.
      AddNote(s, 84 + (k % 3) * 2, t, 0.06, 0.45f, {1, 0.4f, 0.2f}, 0.02);
      t += gap;
      // Gaps grow by 6% each: 40 ms, 42.4 ms, 44.9 ms. The last tick starts near 2.74 s and ends
      // before the closing note at 2.82 s.
      gap *= 1.06;
      ++k;
    }
    AddNote(s, 91, 2.82, 0.18, 0.5f, {1, 0.5f, 0.25f}, 0.08);
    Normalise(s, 0.7f);
    return s;
  });
  return clip;
}

AudioClipPtr Crash() {
  static const AudioClipPtr clip = Lazy("Crash", 0.7, [] {
    // A thud under a burst of noise that dies away, with a rattle of metal.
    std::vector<float> s = Silence(0.7);
    Noise n;
    n.state = 31;
    float low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // A one-pole low-pass: each sample moves a quarter of the way towards the new noise value,
      // which dulls the hiss.
      low += (n.Next() - low) * 0.25f;
      double thud = std::sin(kTau * (45 + 60 * std::exp(-t * 25)) * t) * std::exp(-t * 9);
      double rattle = std::sin(kTau * 1250 * t) * std::sin(kTau * 7 * t) * std::exp(-t * 7) * 0.25;
      // The noise fades slowest of the three, and even it is down to about 1.5% at 0.7 s.
      s[i] = static_cast<float>(thud * 0.9 + low * 2.2 * std::exp(-t * 6) + rattle);
    }
    Normalise(s, 0.9f);
    return s;
  });
  return clip;
}

AudioClipPtr Booster() {
  static const AudioClipPtr clip = Lazy("Booster", 0.9, [] {
    // A whoosh: noise through a sweep that rises, with a climbing tone.
    std::vector<float> s = Silence(0.9);
    Noise n;
    n.state = 41;
    float band = 0, last = 0;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // The smoothing factor rises from 0.05 to 0.41 over the clip, letting through ever higher
      // noise.
      float k = static_cast<float>(0.05 + 0.4 * t);
      band += (n.Next() - band) * k;
      float high = band - last;
      last = band;
      // Summed phase again, as the tone climbs from 220 Hz to 670 Hz.
      phase += kTau * (220 + 500 * t) / kRate;
      // Half a sine: silent at both ends and loudest at 0.45 s.
      double env = std::sin(3.14159 * std::min(t / 0.9, 1.0));
      s[i] = static_cast<float>((high * 3 + std::sin(phase) * 0.4) * env);
    }
    Normalise(s, 0.8f);
    return s;
  });
  return clip;
}

AudioClipPtr Shield() {
  static const AudioClipPtr clip = Lazy("Shield", 1.2, [] {
    // A shimmering chord that swells and settles.
    std::vector<float> s = Silence(1.2);
    for (int midi : {76, 83, 88}) AddNote(s, midi, 0, 1.2, 0.35f, {1, 0.3f, 0.1f}, 0.7, 0.15);
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // Swings the level between 0.5 and 1 nine times a second.
      s[i] *= static_cast<float>(0.75 + 0.25 * std::sin(kTau * 9 * t));
    }
    Normalise(s, 0.7f);
    return s;
  });
  return clip;
}

AudioClipPtr CountdownBeep() {
  // The tail is added here because Beep appends it to its buffer; without it the two lengths would
  // differ.
  static const AudioClipPtr clip = Lazy("CountdownBeep", 0.18 + kBeepTail, [] { return Beep(81, 0.18, 0.5, 0.7f); });
  return clip;
}

AudioClipPtr StartBeep() {
  static const AudioClipPtr clip = Lazy("StartBeep", 0.55 + kBeepTail, [] { return Beep(93, 0.55, 0.8, 0.75f); });
  return clip;
}

AudioClipPtr TyresOnGrass() {
  static const AudioClipPtr clip = Lazy("TyresOnGrass", 1.0, [] {
    // A loop of soft rustle: noise, smoothed, with a slow flutter of whole
    // cycles in one second so the loop joins.
    std::vector<float> s = Silence(1.0);
    Noise n;
    n.state = 53;
    float low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      low += (n.Next() - low) * 0.12f;
      // The flutter moves the level between 0.4 and 1.
      s[i] = static_cast<float>(low * (0.7 + 0.3 * std::sin(kTau * 6 * t)));
    }
    Normalise(s, 0.6f);
    return s;
  });
  return clip;
}

AudioClipPtr MenuMusic() {
  // Roots and minor flags pair up by bar: C, A minor, F, G. The closing -1 leaves the last half
  // bar without melody.
  static const AudioClipPtr clip = LazyMusic(
      "MenuMusic", {104, {60, 57, 53, 55}, {false, true, false, false}, 72, {4, 2, 0, 2, 5, 4, 2, -1}, 0.35f, 5});
  return clip;
}

AudioClipPtr LevelSelectionMusic() {
  static const AudioClipPtr clip =
      LazyMusic("LevelSelectionMusic",
                {92, {62, 59, 55, 57}, {false, true, false, false}, 74, {0, 2, 4, 7, 4, 2, 1, -1}, 0.2f, 7});
  return clip;
}

AudioClipPtr RaceMusic() {
  // The chords are A minor, F, G and E minor; at 138 bpm the loop lasts about 6.96 s.
  static const AudioClipPtr clip = LazyMusic(
      "RaceMusic", {138, {57, 53, 55, 52}, {true, false, false, true}, 69, {0, 4, 2, 4, 5, 4, 2, 4}, 0.6f, 13});
  return clip;
}

// Matching is exact and case-sensitive, and an unknown name gives null. A new clip needs a line
// here to be found by name.
AudioClipPtr ByName(std::string_view name) {
  if (name == "BusEngine") return BusEngine();
  if (name == "TrafficEngine") return TrafficEngine();
  if (name == "TrafficHum") return TrafficHum();
  if (name == "Siren") return Siren();
  if (name == "Click") return Click();
  if (name == "WinJingle") return WinJingle();
  if (name == "FailJingle") return FailJingle();
  if (name == "Shuffle") return Shuffle();
  if (name == "Crash") return Crash();
  if (name == "Booster") return Booster();
  if (name == "Shield") return Shield();
  if (name == "CountdownBeep") return CountdownBeep();
  if (name == "StartBeep") return StartBeep();
  if (name == "TyresOnGrass") return TyresOnGrass();
  if (name == "MenuMusic") return MenuMusic();
  if (name == "LevelSelectionMusic") return LevelSelectionMusic();
  if (name == "RaceMusic") return RaceMusic();
  return nullptr;
}

// The caller owns the thread and must join or detach it, since destroying a joinable std::thread
// ends the program.
std::thread MakeSoundsInBackground() {
  return std::thread([] {
    // Lists the functions, not the clips, so even the clip objects are first created on this
    // thread unless the game asked sooner. Order is priority: the race music is built first. A
    // clip left out is still built on demand.
    for (auto clip : {RaceMusic, MenuMusic, LevelSelectionMusic, BusEngine, TrafficHum, Click, TyresOnGrass, Crash,
                      Booster, Shield, CountdownBeep, StartBeep, Siren, WinJingle, FailJingle, Shuffle, TrafficEngine})
      clip()->samples();
  });
}

}  // namespace vt::synth
