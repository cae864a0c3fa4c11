/*
 * Decodes sound files into stereo clips and sums the playing ones into an output buffer.
 * decodeClip() reads the file and convertPcm() brings it to the wanted rate; play() then files the
 * shared clip under a voice id, and mix() advances and finally drops that voice. One mutex guards
 * the voice table, while decoding happens outside it and so doesn't hold up the mixing thread.
 * Since mix() takes one clip frame per output frame, clips must already be at the device's rate.
 */
#include "backends/desktop/Mixer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace el::desktop {

std::shared_ptr<const Pcm> convertPcm(const float* in, size_t frames, int channels, int fromRate,
                                      int rate) {
  auto pcm = std::make_shared<Pcm>();
  pcm->rate = rate;
  // Unusable input gives an empty clip rather than null, and play() ignores empty clips.
  if (!in || frames == 0 || channels <= 0 || fromRate <= 0) return pcm;
  auto sample = [&](size_t f, int side) { return in[f * channels + (channels == 1 ? 0 : side)]; };
  // 441 frames at 44100 Hz become 480 at 48000 Hz. Output frame 1 then reads source position
  // 0.91875: 8.125% of frame 0 and 91.875% of frame 1.
  size_t out = fromRate == rate ? frames : size_t(std::llround(double(frames) * rate / fromRate));
  pcm->samples.resize(out * 2);
  double step = double(fromRate) / rate;
  for (size_t i = 0; i < out; ++i) {
    double src = double(i) * step;
    // Both neighbours are held at the last frame, so the end of the clip never reads past the
    // input.
    size_t a = std::min(size_t(src), frames - 1), b = std::min(a + 1, frames - 1);
    float t = float(src - double(a));
    for (int s = 0; s < 2; ++s) pcm->samples[i * 2 + s] = sample(a, s) * (1 - t) + sample(b, s) * t;
  }
  return pcm;
}

std::shared_ptr<const Pcm> decodeClip(const std::string& file, int rate, std::string& error) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) {
    error = file + ": not a sound file that can be decoded (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  std::vector<float> data(size_t(info.frames) * std::max(1, info.channels));
  sf_count_t got = sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  if (got <= 0) {
    error = file + ": the sound file has no samples";
    return nullptr;
  }
  return convertPcm(data.data(), size_t(got), info.channels, info.samplerate, rate);
}

void Mixer::play(Voice id, std::shared_ptr<const Pcm> pcm, float volume, bool loop) {
  if (!pcm || pcm->frames() == 0) return;
  std::lock_guard lock(mutex_);
  // An id already in use is replaced and starts again from frame 0, unpaused.
  voices_[id] = {std::move(pcm), 0, std::clamp(volume, 0.0f, 1.0f), loop, false};
}

void Mixer::seek(Voice id, double seconds) {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  size_t f = static_cast<size_t>(std::max(0.0, seconds) * rate_);
  // A seek past the end stops at the end; the next unpaused mix() then drops the voice, or wraps
  // it to the start if it loops.
  it->second.frame = std::min(f, it->second.pcm->frames());
}

void Mixer::stop(Voice id) {
  std::lock_guard lock(mutex_);
  voices_.erase(id);
}

void Mixer::setPaused(Voice id, bool paused) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}

void Mixer::setVolume(Voice id, float volume) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end())
    it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::stopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

double Mixer::position(Voice id) const {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(id);
  if (it == voices_.end()) return -1;
  return double(it->second.frame) / it->second.pcm->rate;
}

size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::mix(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  std::lock_guard lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Playing& v = it->second;
    if (v.paused) {
      ++it;
      continue;
    }
    const float* s = v.pcm->samples.data();
    size_t n = v.pcm->frames();
    for (size_t i = 0; i < frames; ++i) {
      // Checked before each read, so a short loop can wrap several times within one buffer. play()
      // refuses empty clips, so frame 0 exists after the wrap.
      if (v.frame >= n) {
        if (!v.loop) break;
        v.frame = 0;
      }
      out[i * 2] += s[v.frame * 2] * v.volume;
      out[i * 2 + 1] += s[v.frame * 2 + 1] * v.volume;
      ++v.frame;
    }
    if (!v.loop && v.frame >= n)
      it = voices_.erase(it);
    else
      ++it;
  }
  // Clipped after all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, whereas clipping on the way
  // would give 0.4.
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace el::desktop
