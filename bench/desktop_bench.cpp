// Frame time of the "Home" scene at 1280x720 through the whole app host: in the desktop window
// (software OpenGL under Xvfb, or SDL's off-screen driver when there is no display) and on the
// headless backend. Mean, median, p95 and p99 of 600 single frames, from the splash into the
// home screen. A desktop frame's clock stops once its GL work is done (glFinish after the frame,
// which in a window includes the swap); the label says whether it was a window or off-screen.
// Run it under `xvfb-run -s "-screen 0 1920x1080x24" build/bench/desktop_bench` for the window.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "FrameStats.h"
#include "app/App.h"
#include "backends/desktop/DesktopBackend.h"
#include "platform/core/Log.h"

namespace el {
namespace {

void homeFrames(benchmark::State& state, const char* backend) {
  // A simulated clock and no pacing: the frames show the same animation as headless ones.
  desktop::registerDesktopBackend({true, {}, false});
  app::Options o;
  o.backend = backend;
  o.quiet = true;
  o.dataDir = "/tmp/enginelab-bench-data";
  o.assets = ENGINELAB_SOURCE_ASSETS;
  o.width = 1280;
  o.height = 720;
  app::App a(o);
  if (!a.start()) {
    state.SkipWithError("the app did not start");
    return;
  }
  const bool drawn = std::string(backend) == "desktop";
  std::vector<double> us;
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < 600; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      a.frame();
      if (drawn) glFinish();
      us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  bench::reportFrames(state, us);
  const char* display = std::getenv("DISPLAY");
  state.SetLabel(std::string(backend) + (!drawn ? " (nothing drawn)"
                                         : display && *display
                                             ? " (window, finished with glFinish)"
                                             : " (off-screen, finished with glFinish)"));
}

void BM_HomeDesktop(benchmark::State& state) { homeFrames(state, "desktop"); }
void BM_HomeHeadless(benchmark::State& state) { homeFrames(state, "headless"); }
BENCHMARK(BM_HomeDesktop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
