#pragma once
// What a backend provides to turn a video file into pictures and sound. The player
// (VideoPlayer.h) keeps the time; a decoder only answers "the picture at t" and "the whole sound
// track". The desktop backend decodes with FFmpeg; a program that registers no decoder plays
// no video (every prepare logs why).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace el {

struct VideoStreamInfo {
  int width = 0, height = 0;
  double frameRate = 0;  // frames a second (average)
  double length = 0;     // seconds, the longer of picture and sound
  bool hasSound = false;
};

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // Opens a file and reads its streams; false with the reason (missing, not a video, no codec).
  virtual bool open(const std::string& file, std::string& error) = 0;
  virtual const VideoStreamInfo& info() const = 0;
  // The picture on screen at `seconds`: the last frame whose time is not after it (the first
  // frame before that). Writes it as RGBA, rows top first, width*height*4 bytes, and its time,
  // and returns true when it is another frame than the one returned last; false when it is the
  // same one or nothing can be decoded. Going backwards seeks.
  virtual bool frameAt(double seconds, std::vector<std::uint8_t>& rgba, double& frameTime) = 0;
  // The whole sound track as interleaved stereo float samples at `rate`; false without one.
  virtual bool sound(int rate, std::vector<float>& stereo, std::string& error) = 0;
};

using VideoDecoderFactory = std::function<std::unique_ptr<VideoDecoder>()>;
void setVideoDecoderFactory(VideoDecoderFactory factory);
// A new decoder, or null when the program registered none.
std::unique_ptr<VideoDecoder> makeVideoDecoder();

}  // namespace el
