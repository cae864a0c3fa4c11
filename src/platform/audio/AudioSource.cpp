/*
 * Plays one main clip and any number of overlapping one-shots through the current audio service.
 * The source keeps voice ids, volume and a single pause flag that covers the main voice and the
 * one-shots alike, while the service is asked whether a voice is still going. Disabling,
 * destroying and destruction lead to stop, which can be called repeatedly because it resets that
 * state.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace el {

AudioSource::~AudioSource() { stop(); }

void AudioSource::describeMethods(Methods& m) {
  m("play", this, &AudioSource::play);
  m("stop", this, &AudioSource::stop);
  m("pause", this, &AudioSource::pause);
  m("unPause", this, &AudioSource::unPause);
}

// Runs on each enabling, so a source that was disabled starts its clip from the beginning again.
void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

void AudioSource::play() {
  AudioService& s = audioService();
  if (voice_) s.stop(voice_);
  voice_ = 0;
  voiceClip_.reset();
  if (paused_) {
    // Play after a pause starts afresh and lets the held one-shots go on.
    paused_ = false;
    for (auto& o : oneShots_) s.setPaused(o.voice, false);
  }
  if (!clip) return;
  voice_ = s.play(*clip, volume, loop);
  // Remembers what this voice plays, because clip may be changed while it is still sounding.
  voiceClip_ = clip;
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  prune();
  VoiceId v = audioService().play(*oneShot, volume * volumeScale, false);
  if (!v) return;
  if (paused_) audioService().setPaused(v, true);  // held with the rest until unPause
  // The scale is kept so that setVolume can work out the product anew: at scale 0.4, raising the
  // volume from 0.5 to 1 takes the one-shot from 0.2 to 0.4.
  oneShots_.push_back({v, Ref<AudioClip>(oneShot), volumeScale});
}

void AudioSource::pause() {
  if (paused_) return;
  paused_ = true;
  AudioService& s = audioService();
  if (voice_) s.setPaused(voice_, true);
  for (auto& o : oneShots_) s.setPaused(o.voice, true);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  AudioService& s = audioService();
  if (voice_) s.setPaused(voice_, false);
  for (auto& o : oneShots_) s.setPaused(o.voice, false);
}

void AudioSource::stop() {
  AudioService& s = audioService();
  if (voice_) s.stop(voice_);
  for (auto& o : oneShots_) s.stop(o.voice);
  voice_ = 0;
  voiceClip_.reset();
  oneShots_.clear();
  paused_ = false;
}

bool AudioSource::isPlaying() const { return !paused_ && playingClip() != nullptr; }

double AudioSource::time() const {
  double p = voice_ ? audioService().position(voice_) : -1;
  return p < 0 ? 0 : p;
}

void AudioSource::setTime(double seconds) {
  if (voice_) audioService().seek(voice_, seconds);
}

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (voice_) audioService().setVolume(voice_, volume);
  for (auto& o : oneShots_) audioService().setVolume(o.voice, volume * o.scale);
}

// The main voice comes first, then the newest one-shot, as the list is walked from its end. A
// paused clip still counts here; isPlaying checks the pause flag itself.
const AudioClip* AudioSource::playingClip() const {
  AudioService& s = audioService();
  if (voice_ && s.isPlaying(voice_) && voiceClip_) return voiceClip_.get();
  prune();
  for (auto it = oneShots_.rbegin(); it != oneShots_.rend(); ++it)
    if (it->clip) return it->clip.get();
  return nullptr;
}

// Const because playingClip calls it from a query. Held one-shots survive, since a paused voice
// has not ended.
void AudioSource::prune() const {
  AudioService& s = audioService();
  std::erase_if(oneShots_, [&](const OneShot& o) { return !s.isPlaying(o.voice); });
}

}  // namespace el
