#pragma once
// The desktop sound mixer: decoded clips as stereo float samples at the device's rate, voices
// that play them once or looping at a volume, and mix() that sums the voices into a buffer. It
// knows nothing of SDL, so tests mix into a buffer with no device. Thread-safe: the device's
// thread mixes while the main thread starts and stops voices.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace el::desktop {

// Stereo interleaved samples at one rate.
struct Pcm {
  std::vector<float> samples;
  int rate = 48000;
  size_t frames() const { return samples.size() / 2; }
  double length() const { return double(frames()) / rate; }
};

// Converts interleaved samples of any channel count and rate to stereo at `rate` (linear
// interpolation; mono is copied to both sides, more than two channels keep the first two).
std::shared_ptr<const Pcm> convertPcm(const float* samples, size_t frames, int channels,
                                      int fromRate, int rate);
// Decodes a WAV or OGG file with libsndfile and converts it; null with the reason.
std::shared_ptr<const Pcm> decodeClip(const std::string& file, int rate, std::string& error);

class Mixer {
 public:
  using Voice = std::uint64_t;
  explicit Mixer(int rate = 48000) : rate_(rate) {}
  int rate() const { return rate_; }

  void play(Voice id, std::shared_ptr<const Pcm> pcm, float volume, bool loop);
  void stop(Voice id);
  void setPaused(Voice id, bool paused);
  void setVolume(Voice id, float volume);
  void seek(Voice id, double seconds);
  void stopAll();
  // Seconds of the voice mixed so far (wrapping when it loops); -1 once it has ended.
  double position(Voice id) const;
  size_t voiceCount() const;
  // Writes `frames` stereo frames: the sum of the playing voices, clipped to -1..1. Voices that
  // reach their end are dropped.
  void mix(float* out, size_t frames);

 private:
  struct Playing {
    std::shared_ptr<const Pcm> pcm;
    size_t frame = 0;
    float volume = 1;
    bool loop = false, paused = false;
  };
  int rate_;
  mutable std::mutex mutex_;
  std::map<Voice, Playing> voices_;
};

}  // namespace el::desktop
