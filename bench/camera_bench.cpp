// The camera feed end to end, on the virtual camera looking at the piston's picture and coded
// marker 3 held in the hand, with the scan scene's fourteen pictures and the marker slot to look
// for:
//   BM_FeedFrame   ms per camera frame of the whole feed (render, recognition, statuses) on the
//                  simulated clock, at 640x480 and 1280x720, on one core and with threads;
//   BM_Latency     real time: from a camera frame's arrival to the presented app frame that
//                  shows the hologram at its pose, in ms (mean, median, p95, p99) and in app
//                  frames (60 a second; 1: drawn in the first frame begun after it arrived), with
//                  the camera at 30 frames a second. The frames are drawn by the desktop renderer
//                  and the clock stops once the GL work is done (glFinish, after the swap in a
//                  window): in a window with a display (e.g. under Xvfb), off-screen without one;
//                  the label says which.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FrameStats.h"
#include "backends/camera/CameraFeed.h"
#include "backends/camera/VirtualCameraSource.h"
#include "backends/desktop/DesktopBackend.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Picture.h"

namespace {

using namespace el;
namespace fs = std::filesystem;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The scan scene's targets: the build's pictures/generated/NN-*.png as image targets 0.2 m wide,
// and the marker slot for 0.05 m markers.
struct Scene {
  Runtime rt;
  std::vector<std::unique_ptr<Picture>> pictures;
  Trackable* piston = nullptr;
  camera::CameraFeed* feed = nullptr;

  std::unique_ptr<Backend> screen;  // draws the frames (BM_Latency)

  Scene(int width, int height, int threads, bool stepped, bool drawn = false) {
    Log::setEcho(false);
    tracker().reset();
    SceneSource src;
    src.buildList = {"Scan"};
    src.build = [](const std::string&, el::Scene&) { return true; };
    rt.setSceneSource(src);
    rt.loadNow("Scan");
    std::vector<fs::path> files;
    for (const auto& e :
         fs::directory_iterator(fs::path(ENGINELAB_GENERATED_ASSETS) / "pictures/generated"))
      if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      auto p = std::make_unique<Picture>();
      p->file = f.string();
      Node* n = rt.activeScene()->createRoot(f.stem().string());
      auto* t = n->addComponent<Trackable>();
      t->picture = Ref<Picture>(p.get());
      t->width = 0.2f;
      t->followPose = true;
      if (!piston) piston = t;
      pictures.push_back(std::move(p));
    }
    auto* slot = rt.activeScene()->createRoot("MarkerSlot")->addComponent<Trackable>();
    slot->kind = TrackableKind::Marker;
    slot->width = 0.05f;

    camera::VirtualCameraOptions vo;
    vo.width = width;
    vo.height = height;
    auto source = std::make_unique<camera::VirtualCameraSource>(vo);
    camera::VirtualView view;
    view.items = {{camera::VirtualView::Item::Picture, 0, piston->name()},
                  {camera::VirtualView::Item::Marker, 3, {}}};
    view.distance = 0.3f;
    view.moving = true;
    source->setView(view);
    camera::CameraFeedOptions fo;
    fo.stepped = stepped;
    auto f = std::make_unique<camera::CameraFeed>(std::move(source), fo,
                                                  camera::makeVisionAnalyser({threads}));
    feed = f.get();
    tracker().setFeed(std::move(f));
    Node* cam = rt.activeScene()->createRoot("ARCamera");
    cam->addComponent<Camera>()->cameraImageBackground = true;
    cam->addComponent<TrackerCamera>();
    if (drawn) {
      screen = desktop::makeDesktopBackend({false, {}, false});
      BackendConfig config;
      config.width = 1280;
      config.height = 720;
      if (!screen->open(config, rt)) screen.reset();
    }
  }
  // One app frame of `dt` seconds, drawn and presented when there is a screen; returns once the
  // GL work of the frame is done.
  void frame(double dt) {
    if (screen) screen->beginFrame(rt);
    rt.frame(dt);
    if (!screen) return;
    screen->endFrame(rt);
    glFinish();
  }
  ~Scene() {
    if (screen) screen->close();
    rt.shutdown();
    tracker().reset();
  }
};

void BM_FeedFrame(benchmark::State& state) {
  Scene s(int(state.range(0)), int(state.range(1)), int(state.range(2)), true);
  for (int i = 0; i < 5; ++i) s.rt.frame(1.0 / 30);  // learns the pictures, finds the targets
  camera::CameraFeedStats before = s.feed->stats();
  for (auto _ : state) s.rt.frame(1.0 / 30);  // one camera frame each
  camera::CameraFeedStats after = s.feed->stats();
  double n = double(after.framesRead - before.framesRead);
  state.counters["render_ms"] = 1000 * (after.readSeconds - before.readSeconds) / n;
  state.counters["analyse_ms"] = 1000 * (after.analyseSeconds - before.analyseSeconds) / n;
  state.counters["piston_tracked"] = s.piston->status() == TrackingStatus::TRACKED;
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) +
                 (state.range(2) == 1 ? ", one core" : ", all cores"));
}
BENCHMARK(BM_FeedFrame)
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// App frames of 1/60 s in real time. The feed takes the latest result at a frame's event step,
// the tracker tells it in the same step and the node stands on the pose for that frame's
// drawing: its end is when that frame has been drawn and presented.
void BM_Latency(benchmark::State& state) {
  Scene s(int(state.range(0)), int(state.range(1)), int(state.range(2)), false, true);
  if (!s.screen) {
    state.SkipWithError("no OpenGL 3.3 context to draw the frames");
    return;
  }
  const double frame = 1.0 / 60;
  std::vector<double> frameStarts, ms, frames;
  long lastIndex = -1;
  for (auto _ : state) {
    double start = now(), last = start;
    int n = 0;
    while (now() - start < 6) {
      double t0 = now();
      frameStarts.push_back(t0);
      s.frame(t0 - last);
      last = t0;
      double end = now();
      camera::ResultTiming r = s.feed->lastResultTiming();
      if (r.index != lastIndex && ++n > 30) {  // after learning and a first sighting
        ms.push_back(1000 * (end - r.readAt));
        // App frames begun after the camera frame arrived, up to the one that drew its pose.
        frames.push_back(double(std::count_if(frameStarts.begin(), frameStarts.end(),
                                              [&](double f) { return f > r.readAt; })));
      }
      lastIndex = r.index;
      std::this_thread::sleep_until(
          std::chrono::steady_clock::now() +
          std::chrono::duration<double>(std::max(0.0, t0 + frame - now())));
    }
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
  };
  camera::CameraFeedStats st = s.feed->stats();
  bench::reportFrames(state, ms);  // in ms here: the counters are renamed below
  for (const char* k : {"mean", "median", "p95", "p99"}) {
    state.counters[std::string(k) + "_ms"] = state.counters[std::string(k) + "_us"];
    state.counters.erase(std::string(k) + "_us");
  }
  state.counters["app_frames"] = mean(frames);
  state.counters["results"] = double(ms.size());
  state.counters["skipped"] = double(st.resultsSkipped);
  state.counters["read"] = double(st.framesRead);
  state.counters["analyse_ms"] = 1000 * st.analyseSeconds / double(std::max(1L, st.framesRead));
  const char* display = std::getenv("DISPLAY");
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) +
                 (state.range(2) == 1 ? ", one core" : ", all cores") +
                 (display && *display ? ", drawn in a window" : ", drawn off-screen"));
}
BENCHMARK(BM_Latency)
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
