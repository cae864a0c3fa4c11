/*
 * Keeps the program's one decoder factory, built on first use so that registering works even
 * during static initialisation.
 */
#include "platform/video/VideoDecoder.h"

namespace el {

namespace {
VideoDecoderFactory& factory() {
  static VideoDecoderFactory f;
  return f;
}
}  // namespace

void setVideoDecoderFactory(VideoDecoderFactory f) { factory() = std::move(f); }

std::unique_ptr<VideoDecoder> makeVideoDecoder() { return factory() ? factory()() : nullptr; }

}  // namespace el
