#pragma once
// A video player on a node: prepare, play, pause, stop, seek, loop, the current time and the
// length, an event at the end of the clip. Time runs on the runtime's real-time clock (the
// simulated one in headless runs), like the sound of audio sources, so the picture and the
// sound of a clip cannot drift apart: both are placed by the same clock from the same start.
// The sound track goes to `audioOutput` (and through it to the mixer); the picture is kept in
// frame() for a VideoSurface to show. A missing or undecodable file logs one error line and
// leaves the player unprepared with hasError() true; nothing else happens.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"

namespace el {

struct VideoFrame {
  std::vector<std::uint8_t> rgba;  // rows top first
  int width = 0, height = 0;
  double time = -1;              // of the frame in the clip; -1 before the first
  std::uint64_t generation = 0;  // grows with every new picture
};

class VideoPlayer final : public Component {
  EL_TYPE(VideoPlayer)

 public:
  // ---- fields (content order)
  Ref<VideoClip> clip;
  Ref<AudioSource> audioOutput;  // receives the sound track; none: the clip plays silent
  bool isLooping = false;
  bool playOnAwake = false;

  void describe(Fields& f) override {
    f("clip", clip);
    f("audioOutput", audioOutput);
    f("isLooping", isLooping);
    f("playOnAwake", playOnAwake);
  }
  void describeMethods(Methods& m) override;
  ~VideoPlayer() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  // Opens `clip` (again only when the clip changed). Afterwards isPrepared() or hasError().
  void prepare();
  // Plays from the start, from where it was paused, or from where seek() put it; prepares
  // first when needed.
  void play();
  void pause();
  // Back to the start, not playing; the last picture stays in frame().
  void stop();
  // Moves to `seconds` (clamped to the clip) and shows the picture there at once.
  void seek(double seconds);
  void setClip(const VideoClip* c);

  bool isPrepared() const { return decoder_ != nullptr; }
  bool hasError() const { return error_; }
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  double time() const;    // seconds into the clip
  double length() const;  // seconds; 0 while unprepared
  const VideoStreamInfo& info() const { return info_; }
  const VideoFrame& frame() const { return frame_; }

  // The clip reached its end (every time round when it loops).
  Event<VideoPlayer&> ended;

 private:
  void release();
  void showFrameAt(double t);
  void startSound(double at);
  std::unique_ptr<VideoDecoder> decoder_;
  const VideoClip* preparedClip_ = nullptr;
  VideoStreamInfo info_;
  std::unique_ptr<AudioClip> sound_;  // the clip's track, written once as a WAV file
  VideoFrame frame_;
  bool playing_ = false, paused_ = false, error_ = false;
  double position_ = 0;   // seconds into the clip while not running
  double startedAt_ = 0;  // real-time clock reading at clip time 0 while running
};

// Where the sound track of a video file is kept as a WAV file (in the system's temporary
// folder, named after the file, its size and its time).
std::string videoSoundCacheFile(const std::string& videoFile);
// Writes interleaved stereo float samples as a 16-bit WAV file.
bool writeStereoWav(const std::string& file, const std::vector<float>& stereo, int rate);

}  // namespace el
