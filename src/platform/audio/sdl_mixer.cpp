/*
 * Plays voices on an SDL device by keeping private copies that the audio callback mixes while the
 * game thread works on its own. Once a frame Update reconciles the two sets by voice id under the
 * mutex, which also guards the reported cursors and the listener state. Open builds the mixer,
 * opens the device with it as callback data and only then starts playback.
 */
#include "platform/audio/sdl_mixer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <unordered_map>

namespace vt {

namespace {

// The sound libraries under SDL write their own lines straight to stderr
// when there is no sound card; the caller logs one line of its own instead.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed before the switch, so text already buffered still reaches the real stderr.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::Open(std::string* error) {
  // Declared first and so destroyed last: stderr stays redirected, for the whole process, until
  // every return path has finished.
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  auto mixer = std::make_unique<SdlMixer>(48000);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlMixer::Callback;
  want.userdata = mixer.get();
  // SDL converts to whatever the device takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!dev) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    return nullptr;
  }
  // The device opens paused, so the handle is stored before the first callback can run.
  mixer->device_ = dev;
  SDL_PauseAudioDevice(dev, 0);
  return mixer;
}

SdlMixer::SdlMixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {}

SdlMixer::~SdlMixer() { Close(); }

void SdlMixer::Close() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
  // Zeroing the handle makes a second Close, such as the destructor's, do nothing.
  device_ = 0;
}

void SdlMixer::Callback(void* self, Uint8* stream, int bytes) {
  // A stereo float frame is 8 bytes, so 8192 bytes make 1024 frames.
  static_cast<SdlMixer*>(self)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlMixer::Render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  MixInto(out, frames, rate_, voices_, listener_);
}

int SdlMixer::voiceCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(voices_.size());
}

void SdlMixer::Update(std::span<AudioVoice* const> voices, const ListenerState& listener, float /*dt*/) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unordered_map<std::uint64_t, size_t> known;
  for (size_t i = 0; i < voices_.size(); ++i) known[voices_[i].id] = i;

  std::vector<AudioVoice> next;
  std::vector<double> reported;
  next.reserve(voices.size());
  reported.reserve(voices.size());
  for (AudioVoice* v : voices) {
    AudioVoice copy = *v;
    if (auto it = known.find(v->id); it != known.end()) {
      const AudioVoice& heard = voices_[it->second];
      // The game moved the cursor since we reported it: a seek, which wins.
      if (v->cursor == reported_[it->second]) {
        copy.cursor = heard.cursor;
        copy.finished = heard.finished;
      }
      copy.lastGainL = heard.lastGainL;
      copy.lastGainR = heard.lastGainR;
    }
    v->cursor = copy.cursor;
    v->finished = copy.finished;
    next.push_back(std::move(copy));
    reported.push_back(v->cursor);
  }
  // Voices absent from this frame's list are not carried over, which silences them.
  voices_ = std::move(next);
  reported_ = std::move(reported);
  listener_ = listener;
}

}  // namespace vt
