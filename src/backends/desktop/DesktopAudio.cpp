/*
 * Connects the app's audio service to an SDL device through a shared Mixer. Each voice command
 * goes first to a headless service, which issues the id and keeps the time, then to the mixer
 * under the same id. SDL's callback pulls the mixed samples through a raw Mixer pointer, so the
 * mixer has to be created before the device opens and outlive it.
 */
#include "backends/desktop/DesktopAudio.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "backends/desktop/Mixer.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"

namespace el::desktop {

namespace {

// The headless service keeps the time of every voice; the mixer plays the same voice ids.
class MixingAudioService final : public AudioService {
 public:
  explicit MixingAudioService(std::shared_ptr<Mixer> m) : mixer_(std::move(m)) {}
  const char* name() const override { return "desktop"; }

  VoiceId play(const AudioClip& clip, float volume, bool loop) override {
    VoiceId id = clock_.play(clip, volume, loop);
    // A zero id means no voice was started, so there is nothing to mix.
    if (id) mixer_->play(id, pcm(clip), volume, loop);
    return id;
  }
  void stop(VoiceId v) override {
    clock_.stop(v);
    mixer_->stop(v);
  }
  void setPaused(VoiceId v, bool p) override {
    clock_.setPaused(v, p);
    mixer_->setPaused(v, p);
  }
  void setVolume(VoiceId v, float vol) override {
    clock_.setVolume(v, vol);
    mixer_->setVolume(v, vol);
  }
  double position(VoiceId v) const override { return clock_.position(v); }
  void seek(VoiceId v, double seconds) override {
    clock_.seek(v, seconds);
    mixer_->seek(v, seconds);
  }

 private:
  std::shared_ptr<const Pcm> pcm(const AudioClip& clip) {
    auto it = decoded_.find(clip.file);
    if (it != decoded_.end()) return it->second;
    std::string error;
    auto p = decodeClip(clip.file, mixer_->rate(), error);
    if (!p) Log::warning(error);
    // Failures are cached as null too, so a clip that cannot be decoded is tried and warned about
    // once per service.
    return decoded_[clip.file] = p;
  }

  std::shared_ptr<Mixer> mixer_;
  HeadlessAudioService clock_;
  std::map<std::string, std::shared_ptr<const Pcm>> decoded_;
};

// Without a sound card or a sound server the default driver can only fail, loudly (the ALSA
// library prints its errors itself), so the dummy driver is taken straight away.
bool soundDeviceLikely() {
  // A driver named in the environment skips the probing below; an empty value counts as unset.
  if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec) || std::getenv("PULSE_SERVER")) return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  return run && (std::filesystem::exists(std::string(run) + "/pulse/native", ec) ||
                 std::filesystem::exists(std::string(run) + "/pipewire-0", ec));
}

// Runs on SDL's audio thread. A stereo float frame takes 8 bytes, so an 8192-byte buffer asks for
// 1024 frames.
void callback(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream),
                                 size_t(bytes) / (2 * sizeof(float)));
}

}  // namespace

void DesktopAudio::open(const std::function<void(const std::string&)>& note) {
  close();
  auto tryOpen = [&](SDL_AudioSpec& have) -> unsigned {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = mixer_.get();
    // With no format changes allowed, SDL converts for the hardware itself and the callback keeps
    // getting 48 kHz stereo floats.
    unsigned d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Undoes the init above, so a zero result leaves nothing for close() to release and the next
    // attempt starts the subsystem afresh with the new driver hint.
    if (!d) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return d;
  };
  mixer_ = std::make_shared<Mixer>(48000);
  SDL_AudioSpec have{};
  std::string why = "no sound card or sound server";
  if (soundDeviceLikely()) {
    device_ = tryOpen(have);
    if (!device_) why = SDL_GetError();
  }
  if (!device_) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    device_ = tryOpen(have);
    dummy_ = true;
    note("no sound device (" + why + "); sound goes to SDL's dummy driver");
  }
  setAudioService(std::make_unique<MixingAudioService>(mixer_));
  // SDL opens devices paused; the callback starts only here.
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void DesktopAudio::close() {
  if (device_) {
    // Closing the device first ends the callbacks, after which the mixer can be let go.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
  }
  if (mixer_) {
    // Replacing the service drops its share of the mixer; voices started on it do not carry over
    // to the new one.
    setAudioService(std::make_unique<HeadlessAudioService>());
    mixer_.reset();
  }
}

}  // namespace el::desktop
