#pragma once
// What a backend provides to make audio sources heard. AudioSource keeps the state behaviours
// see (clip, volume, paused); the service plays voices: one voice is one clip playing once (or
// looping) from its start. The service alone knows how far a voice has played, so it alone
// decides when a voice has ended; a source asks it every time (isPlaying, time).
//
// Checklist for a backend (the desktop one mixes with SDL):
//   name()          the name it is picked by
//   play()          starts a clip at a volume; returns a voice id > 0, or 0 when it cannot
//   stop()          ends a voice at once; unknown or ended ids are ignored
//   setPaused()     holds a voice where it is / lets it go on
//   setVolume()     0..1, applies at once
//   position()      seconds played of a voice (looping voices wrap around), or a negative value
//                   once it has ended, was stopped, or is unknown
// Every call is made on the main thread; a backend that mixes on another thread locks itself.
//
// The headless service plays nothing and keeps time on the runtime's clock (real time of the
// frames, so a scaled or stopped game clock does not stretch a clip): a voice lasts exactly its
// clip's length, so narration timing is testable.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace el {

using VoiceId = std::uint64_t;

class AudioService {
 public:
  virtual ~AudioService() = default;
  virtual const char* name() const = 0;
  virtual VoiceId play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setPaused(VoiceId voice, bool paused) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual double position(VoiceId voice) const = 0;
  // Moves a voice to `seconds` into its clip (a video's sound follows its seek); ignored by a
  // service that cannot.
  virtual void seek(VoiceId /*voice*/, double /*seconds*/) {}
  bool isPlaying(VoiceId voice) const { return voice != 0 && position(voice) >= 0; }
};

class HeadlessAudioService final : public AudioService {
 public:
  // `clock` gives seconds; by default the runtime's unscaled time (0 without a runtime).
  explicit HeadlessAudioService(std::function<double()> clock = {});
  const char* name() const override { return "headless"; }
  VoiceId play(const AudioClip& clip, float volume, bool loop) override;
  void stop(VoiceId voice) override;
  void setPaused(VoiceId voice, bool paused) override;
  void setVolume(VoiceId voice, float volume) override;
  double position(VoiceId voice) const override;
  void seek(VoiceId voice, double seconds) override;
  float volume(VoiceId voice) const;  // for tests; -1 when unknown
  size_t voiceCount() const;          // voices not yet ended

 private:
  struct Voice {
    double length;
    double startedAt;      // clock time the voice would have started without its pauses
    double pausedAt = -1;  // clock time of the pause, or -1 while it plays
    float volume;
    bool loop;
  };
  double now() const;
  std::function<double()> clock_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 0;
};

// The service sources play through; the headless one until a backend sets its own.
AudioService& audioService();
void setAudioService(std::unique_ptr<AudioService> service);

}  // namespace el
