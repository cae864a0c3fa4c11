// Decoding and upload of a 720p part video, per picture, on one core: the FFmpeg decoder
// (one thread) turns each picture into RGBA, and the video texture takes it with
// glTexSubImage2D (glFinish included, so the upload is counted). Reports mean, median, p95 and
// p99 in milliseconds over every picture of the clip. Needs the build's generated/videos/.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "backends/desktop/FfmpegVideoDecoder.h"
#include "backends/desktop/GlWindow.h"
#include "backends/desktop/VideoTextures.h"
#include "platform/video/VideoPlayer.h"

namespace el {
namespace {

void report(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["pictures"] = double(ms.size());
}

void decodeAndUpload(benchmark::State& state, bool upload) {
  const std::string file = std::string(ENGINELAB_GENERATED_ASSETS) + "/videos/piston.mp4";
  desktop::GlWindow window;
  std::string why;
  if (upload) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!window.open("bench", 64, 64, false, true, why)) {
      state.SkipWithError(("no GL context: " + why).c_str());
      return;
    }
    window.makeCurrent();
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto decoder = desktop::makeFfmpegVideoDecoder(1);
    if (!decoder->open(file, why)) {
      state.SkipWithError((file + ": " + why).c_str());
      return;
    }
    desktop::VideoTextures textures;
    VideoFrame frame;
    const double step = 1.0 / decoder->info().frameRate;
    ms.clear();
    for (int n = 0;; ++n) {
      auto t0 = std::chrono::steady_clock::now();
      double ft = 0;
      if (!decoder->frameAt((n + 0.5) * step, frame.rgba, ft)) break;
      frame.width = decoder->info().width;
      frame.height = decoder->info().height;
      ++frame.generation;
      if (upload) {
        textures.texture(&frame, frame);
        glFinish();
      }
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  report(state, ms);
}

void BM_Decode720p(benchmark::State& s) { decodeAndUpload(s, false); }
void BM_DecodeAndUpload720p(benchmark::State& s) { decodeAndUpload(s, true); }
BENCHMARK(BM_Decode720p)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndUpload720p)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
