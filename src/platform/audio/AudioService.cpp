/*
 * Keeps the headless service's voices as start times on a clock, and holds the service that the
 * program plays through. Nothing is updated as time passes: position works out the played time
 * when asked, and pausing or seeking shifts the start instead. A voice that has run out stays in
 * the table until the next play clears it, so the other methods ask position whether it still
 * counts.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace el {

HeadlessAudioService::HeadlessAudioService(std::function<double()> clock)
    : clock_(std::move(clock)) {}

double HeadlessAudioService::now() const {
  if (clock_) return clock_();
  Runtime* rt = Runtime::current();
  return rt ? rt->unscaledTime : 0;
}

VoiceId HeadlessAudioService::play(const AudioClip& clip, float volume, bool loop) {
  // Ended voices are forgotten here, so the table stays as small as what plays.
  for (auto it = voices_.begin(); it != voices_.end();)
    it = position(it->first) < 0 ? voices_.erase(it) : std::next(it);
  // Ids begin at 1, leaving 0 to mean no voice, and are not reused, so an old id cannot reach a
  // newer voice.
  VoiceId id = ++next_;
  voices_[id] = Voice{clip.length, now(), -1, volume, loop};
  return id;
}

void HeadlessAudioService::stop(VoiceId voice) { voices_.erase(voice); }

void HeadlessAudioService::setPaused(VoiceId voice, bool paused) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || position(voice) < 0) return;
  Voice& v = it->second;
  double t = now();
  if (paused && v.pausedAt < 0) v.pausedAt = t;
  if (!paused && v.pausedAt >= 0) {
    // Started at 10, paused at 12 and resumed at 15, the start becomes 13, so the position is
    // still 2.
    v.startedAt += t - v.pausedAt;  // the pause does not count as played time
    v.pausedAt = -1;
  }
}

void HeadlessAudioService::setVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

double HeadlessAudioService::position(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return -1;
  const Voice& v = it->second;
  double played = (v.pausedAt >= 0 ? v.pausedAt : now()) - v.startedAt;
  // A loop of 3 seconds is at 1.5 after 7.5. Length 0 is caught first, since fmod by zero gives
  // NaN.
  if (v.loop) return v.length > 0 ? std::fmod(played, v.length) : 0;
  // A clip of length L plays during [start, start + L): at exactly L it has ended.
  return played < v.length ? played : -1;
}

void HeadlessAudioService::seek(VoiceId voice, double seconds) {
  auto it = voices_.find(voice);
  // Without this check, seeking back would bring an ended voice to life again.
  if (it == voices_.end() || position(voice) < 0) return;
  Voice& v = it->second;
  v.startedAt = (v.pausedAt >= 0 ? v.pausedAt : now()) - std::max(0.0, seconds);
}

float HeadlessAudioService::volume(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1.0f : it->second.volume;
}

size_t HeadlessAudioService::voiceCount() const {
  size_t n = 0;
  for (auto& [id, v] : voices_) n += position(id) >= 0;
  return n;
}

namespace {
std::unique_ptr<AudioService>& current() {
  static std::unique_ptr<AudioService> s = std::make_unique<HeadlessAudioService>();
  return s;
}
}  // namespace

AudioService& audioService() { return *current(); }

// Null brings back a headless service. The old service is destroyed here, so references from
// audioService() and voice ids must not be kept across this call.
void setAudioService(std::unique_ptr<AudioService> service) {
  current() = service ? std::move(service) : std::make_unique<HeadlessAudioService>();
}

}  // namespace el
