// Registration of the desktop backend.

#include "backends/desktop/DesktopBackend.h"
#include "backends/desktop/FfmpegVideoDecoder.h"
#include "platform/backend/BackendRegistry.h"
#include "platform/video/VideoDecoder.h"

namespace el::desktop {

void registerDesktopBackend(DesktopOptions options) {
  BackendRegistry::add("desktop", [options] { return makeDesktopBackend(options); });
  // Videos decode under every backend, so headless runs know their clips' lengths and pictures.
  setVideoDecoderFactory([] { return makeFfmpegVideoDecoder(); });
}

}  // namespace el::desktop
