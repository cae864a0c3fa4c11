#pragma once
// Writes an MP4 clip (MPEG-4 pictures, AAC sound) from RGBA frames and stereo float samples.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace el::videos {

class ClipEncoder {
 public:
  ClipEncoder();
  ~ClipEncoder();
  // Opens `file` for w x h pictures at `fps` and, when `rate` > 0, stereo sound at `rate`.
  bool open(const std::string& file, int w, int h, int fps, int rate, std::string& error);
  // One picture, RGBA rows top first; frames follow each other at 1/fps.
  bool addFrame(const std::vector<std::uint8_t>& rgba);
  // Interleaved stereo samples, appended to the track.
  bool addSound(const float* stereo, size_t frames);
  // Flushes the encoders and closes the file.
  bool finish(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace el::videos
