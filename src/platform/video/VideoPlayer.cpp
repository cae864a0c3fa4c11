/*
 * Plays a clip by the unscaled clock. prepare opens the decoder and, through a cached WAV file,
 * the sound. After that position_ holds the clip time while stopped or paused, and startedAt_ the
 * clock reading at clip time 0 while running. onFrame turns the clock into a clip time, shows the
 * picture for it and handles the end or the loop. playing_ stays true during a pause, so running
 * means playing_ without paused_.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/FileSafety.h"

namespace el {

namespace {
constexpr int kSoundRate = 48000;

// Low byte first, as WAV wants, whatever the machine's own byte order.
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

// The cache is shared by every run on the machine (tests run side by side): the file is written
// whole beside its place and renamed over it, so a reader never takes a half-written one.
bool writeStereoWav(const std::string& file, const std::vector<float>& stereo, int rate) {
  // Each float becomes a two-byte sample. The header takes 44 bytes; the size field after RIFF
  // leaves out the first 8, hence 36 below.
  const std::uint32_t bytes = static_cast<std::uint32_t>(stereo.size() * 2);
  std::string out;
  out.reserve(44 + bytes);
  out += "RIFF";
  put32(out, 36 + bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 2);
  put32(out, static_cast<std::uint32_t>(rate));
  // Bytes a second: two channels of two bytes each, so 48000 gives 192000.
  put32(out, static_cast<std::uint32_t>(rate * 4));
  put16(out, 4);
  put16(out, 16);
  out += "data";
  put32(out, bytes);
  // 1.0 becomes 32767; without the clamp a louder sample could wrap round to the opposite sign.
  for (float x : stereo)
    put16(out, static_cast<std::uint16_t>(
                   static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767))));
  std::string error;
  return writeFileAtomically(file, out, error);
}

std::string videoSoundCacheFile(const std::string& videoFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto size = fs::file_size(videoFile, ec);
  auto stamp = fs::last_write_time(videoFile, ec).time_since_epoch().count();
  // A video that was replaced has another size or time, hence another name, so the old sound is
  // not picked up for it.
  size_t key = std::hash<std::string>{}(fs::absolute(videoFile, ec).string() + "|" +
                                        std::to_string(size) + "|" + std::to_string(stamp));
  fs::path dir = fs::temp_directory_path(ec) / "enginelab-video-sound";
  fs::create_directories(dir, ec);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", key);
  return (dir / (fs::path(videoFile).stem().string() + "-" + hex + ".wav")).string();
}

void VideoPlayer::describeMethods(Methods& m) {
  m("prepare", this, &VideoPlayer::prepare);
  m("play", this, &VideoPlayer::play);
  m("pause", this, &VideoPlayer::pause);
  m("stop", this, &VideoPlayer::stop);
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::onEnable() {
  if (playOnAwake) play();
}

// The decoder and the sound are kept, so playing again after enabling starts at 0 without opening
// the file again.
void VideoPlayer::onDisable() { stop(); }

void VideoPlayer::setClip(const VideoClip* c) {
  if (c == clip.get()) return;
  // Stops the old clip's sound; the new clip is opened by the next prepare, play or seek.
  stop();
  clip = c;
}

void VideoPlayer::release() {
  // sound_ belongs to this player, so the source has to let go of it before it is freed. A clip
  // that something else gave the source is left alone.
  if (audioOutput && sound_ && audioOutput->clip.get() == sound_.get()) {
    audioOutput->stop();
    audioOutput->setClip(nullptr);
  }
  decoder_.reset();
  sound_.reset();
  preparedClip_ = nullptr;
  info_ = {};
  frame_ = {};
  playing_ = paused_ = false;
  position_ = 0;
}

void VideoPlayer::prepare() {
  // A failed attempt leaves decoder_ null, so the next call tries again.
  if (decoder_ && preparedClip_ == clip.get()) return;
  release();
  error_ = false;
  if (!clip) {
    Log::error("Video player has no clip to play", node());
    error_ = true;
    return;
  }
  auto d = makeVideoDecoder();
  std::string why;
  if (!d)
    why = "this program has no video decoder";
  else if (!d->open(clip->file, why))
    d.reset();
  if (!d) {
    Log::error("Video \"" + clip->file + "\" cannot be played: " + why, node());
    error_ = true;
    return;
  }
  info_ = d->info();
  if (audioOutput && info_.hasSound) {
    std::string wav = videoSoundCacheFile(clip->file), e;
    std::error_code ec;
    // A WAV file from an earlier run spares the decoding. A failure here costs only the sound; the
    // picture still plays.
    if (!std::filesystem::exists(wav, ec)) {
      std::vector<float> stereo;
      if (!d->sound(kSoundRate, stereo, e) || !writeStereoWav(wav, stereo, kSoundRate))
        Log::warning("Video \"" + clip->file + "\" plays without sound: " +
                         (e.empty() ? "its sound cannot be written to " + wav : e),
                     node());
    }
    if (auto a = readAudioClip(wav, e)) sound_.reset(static_cast<AudioClip*>(a.release()));
  }
  decoder_ = std::move(d);
  preparedClip_ = clip.get();
}

double VideoPlayer::length() const { return info_.length; }

double VideoPlayer::time() const {
  if (!playing_ || paused_) return position_;
  // The end may have passed since the last onFrame, so the running time is capped at the length.
  return std::min(Time::unscaledTime() - startedAt_, info_.length);
}

void VideoPlayer::startSound(double at) {
  if (!audioOutput || !sound_) return;
  // The sound track may be shorter than the picture.
  if (at >= sound_->length) {
    audioOutput->stop();
    return;
  }
  audioOutput->setClip(sound_.get());
  // At each loop onFrame restarts the sound itself, in step with the picture.
  audioOutput->loop = false;
  audioOutput->play();
  if (at > 0) audioOutput->setTime(at);
}

void VideoPlayer::play() {
  prepare();
  if (!decoder_) return;
  if (playing_ && !paused_) return;
  if (playing_ && paused_) {
    paused_ = false;
    startedAt_ = Time::unscaledTime() - position_;
    if (audioOutput && sound_) audioOutput->unPause();
    return;
  }
  if (position_ >= info_.length) position_ = 0;
  playing_ = true;
  paused_ = false;
  // At clock 100 with position_ 4 this gives 96, so at clock 101.5 the clip time is 5.5.
  startedAt_ = Time::unscaledTime() - position_;
  startSound(position_);
  showFrameAt(position_);
}

void VideoPlayer::pause() {
  if (!playing_ || paused_) return;
  // Has to come before paused_ is set, because time() then returns the old position_.
  position_ = time();
  paused_ = true;
  if (audioOutput && sound_) audioOutput->pause();
}

void VideoPlayer::stop() {
  if (audioOutput && sound_ && audioOutput->clip.get() == sound_.get()) audioOutput->stop();
  playing_ = paused_ = false;
  position_ = 0;
}

void VideoPlayer::seek(double seconds) {
  prepare();
  if (!decoder_) return;
  double t = std::clamp(seconds, 0.0, info_.length);
  position_ = t;
  if (playing_ && !paused_) {
    startedAt_ = Time::unscaledTime() - t;
    startSound(t);
  } else if (playing_ && audioOutput && sound_) {
    // Started and paused at once, so that a later unPause goes on from the new place.
    startSound(t);
    audioOutput->pause();
  }
  showFrameAt(t);
}

void VideoPlayer::showFrameAt(double t) {
  if (!decoder_) return;
  double ft = 0;
  // When this is false the size, time and generation stay as they were, so the generation marks
  // real changes only.
  if (decoder_->frameAt(t, frame_.rgba, ft)) {
    frame_.width = info_.width;
    frame_.height = info_.height;
    frame_.time = ft;
    ++frame_.generation;
  }
}

void VideoPlayer::onFrame() {
  if (!playing_ || paused_ || !decoder_) return;
  // Not time(), whose cap at the length would lose the overshoot that looping needs.
  double t = Time::unscaledTime() - startedAt_;
  if (t < info_.length) {
    showFrameAt(t);
    return;
  }
  if (isLooping && info_.length > 0) {
    // With length 10, t = 23 gives 3: a stall that skips whole rounds still lands in the right
    // place, and ended is raised once for it.
    double over = std::fmod(t - info_.length, info_.length);
    startedAt_ = Time::unscaledTime() - over;
    startSound(over);
    showFrameAt(over);
    ended.raise(*this);
    return;
  }
  showFrameAt(info_.length);
  if (audioOutput && sound_) audioOutput->stop();
  playing_ = false;
  // Left at the end so that time() reports it and the next play starts over. The event comes last
  // because a listener may call play(), which does nothing while playing_ is set.
  position_ = info_.length;
  ended.raise(*this);
}

}  // namespace el
