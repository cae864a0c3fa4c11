#pragma once
// A sound source on a node: a clip to play, play once over what plays, pause, stop, the playing
// state and a volume. Sound is the AudioService's business (see AudioService.h); in headless
// runs a clip plays for exactly its length on the simulated clock.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Component.h"

namespace el {

class AudioSource final : public Component {
  EL_TYPE(AudioSource)

 public:
  // ---- fields (content order)
  Ref<AudioClip> clip;
  float volume = 1;  // 0..1; setVolume() applies it to what plays now
  bool loop = false;
  bool playOnAwake = false;

  void describe(Fields& f) override {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
  }
  // Content may bind buttons to "play", "stop", "pause" and "unPause".
  void describeMethods(Methods& m) override;
  ~AudioSource() override;    // what it plays stops with it, with or without onDestroy
  void onEnable() override;   // plays when playOnAwake
  void onDisable() override;  // stops everything
  void onDestroy() override;

  // Plays `clip` from its start, replacing what the clip played (one-shots go on). Nothing when
  // there is no clip.
  void play();
  // Plays a clip once over what plays, at volume * volumeScale, without changing `clip`.
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1);
  // Holds the clip and the one-shots; isPlaying() is false while paused.
  void pause();
  void unPause();
  // Ends the clip and every one-shot.
  void stop();
  // True while the clip or a one-shot plays (not while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds played of the clip; 0 when it does not play.
  double time() const;
  // Moves the playing clip to `seconds` into it (a video's sound follows the picture).
  void setTime(double seconds);
  void setVolume(float v);
  void setClip(const AudioClip* c) { clip = c; }
  // The clip that plays now: the clip when it plays, else the newest one-shot that plays; null
  // when nothing does.
  const AudioClip* playingClip() const;

 private:
  void prune() const;
  VoiceId voice_ = 0;
  struct OneShot {
    VoiceId voice;
    Ref<AudioClip> clip;
    float scale;  // of the source's volume
  };
  mutable std::vector<OneShot> oneShots_;
  Ref<AudioClip> voiceClip_;  // the clip voice_ plays
  bool paused_ = false;
};

}  // namespace el
