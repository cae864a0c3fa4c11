// Frame time of the "Home" scene at 1280x720 through the whole app host: in the desktop window
// (software OpenGL under Xvfb, or SDL's off-screen driver when there is no display) and on the
// headless backend. Median and p99 of 600 single frames, from the splash into the home screen.
// Run it under `xvfb-run -s "-screen 0 1920x1080x24" build/bench/desktop_bench` for the window.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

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
  std::vector<double> us;
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < 600; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      a.frame();
      us.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  const char* display = std::getenv("DISPLAY");
  state.SetLabel(std::string(backend) + (std::string(backend) == "desktop" && !(display && *display)
                                             ? " (off-screen)"
                                             : ""));
}

void BM_HomeDesktop(benchmark::State& state) { homeFrames(state, "desktop"); }
void BM_HomeHeadless(benchmark::State& state) { homeFrames(state, "headless"); }
BENCHMARK(BM_HomeDesktop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
