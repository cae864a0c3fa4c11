#pragma once
// The desktop backend's video decoder: FFmpeg (libavformat, libavcodec, libswscale,
// libswresample). Pictures come out as RGBA, the sound track as stereo float at any rate.

#include <memory>

#include "platform/video/VideoDecoder.h"

namespace el::desktop {

// `threads` 0 lets FFmpeg choose; 1 decodes on the calling thread alone.
std::unique_ptr<VideoDecoder> makeFfmpegVideoDecoder(int threads = 1);

}  // namespace el::desktop
