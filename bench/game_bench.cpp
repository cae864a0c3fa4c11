// The assembly game: reading and writing a high-score file of 10,000 results (in memory, and
// through the file with its flush to disk), and one headless frame of the Game scene with all
// 27 slots showing while a finger drags a part over them (the touch selector, the hover query
// against every ghost and the tint). Each repetition is one operation; the statistics rows give
// mean, median, p95 and p99.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "app/App.h"
#include "game/AttachmentSpawner.h"
#include "game/HighScoreFile.h"
#include "game/Panel_Tutorial.h"
#include "game/SlotRequirement.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchSelection.h"
#include "platform/render/Camera.h"

namespace el {
namespace {

namespace fs = std::filesystem;

double percentile(const std::vector<double>& v, double p) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s[static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5)];
}

game::HighScoreTable tenThousand() {
  game::HighScoreTable t;
  for (int i = 0; i < 10000; ++i)
    t.add({"Player " + std::to_string(i) + " Zo\xC3\xAB", i * 7 % 135000, 60.5f + float(i % 600)});
  return t;
}

void BM_EncodeTenThousand(benchmark::State& state) {
  const auto t = tenThousand();
  for (auto _ : state) benchmark::DoNotOptimize(game::encodeHighScores(t));
}

void BM_DecodeTenThousand(benchmark::State& state) {
  const std::string bytes = game::encodeHighScores(tenThousand());
  for (auto _ : state) {
    game::HighScoreTable t;
    std::string error;
    if (!game::decodeHighScores({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                t, error))
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(t);
  }
}

fs::path benchFile() {
  static const fs::path p = [] {
    fs::path dir = fs::temp_directory_path() / "enginelab-game-bench";
    fs::create_directories(dir);
    return dir / "highscores.dat";
  }();
  return p;
}

void BM_SaveTenThousand(benchmark::State& state) {
  const auto t = tenThousand();
  std::string error;
  for (auto _ : state)
    if (!game::saveHighScoreFile(benchFile(), t, error)) state.SkipWithError(error.c_str());
}

void BM_LoadTenThousand(benchmark::State& state) {
  std::string error;
  game::saveHighScoreFile(benchFile(), tenThousand(), error);
  for (auto _ : state) {
    game::HighScoreTable t;
    if (game::loadHighScoreFile(benchFile(), t, error) != game::LoadStatus::Loaded)
      state.SkipWithError(error.c_str());
  }
}

// The shipped Game scene, headless, the tutorial closed, every slot's ghost showing, a part
// held by a finger that sweeps across the engine and back. Set up once; each repetition is one
// frame.
struct DragScene {
  std::unique_ptr<app::App> app;
  Vec2 start{};
  int frame = 0, slots = 0;
  std::string error;

  DragScene() {
    Log::setEcho(false);
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.scene = "Game";
    o.dataDir = (fs::temp_directory_path() / "enginelab-game-bench-data").string();
    o.assets = ENGINELAB_SOURCE_ASSETS;
    app = std::make_unique<app::App>(o);
    if (!app->start()) {
      error = "the app does not start";
      return;
    }
    Log::setEcho(false);
    for (int i = 0; i < 3; ++i) app->frame();
    if (Node* t = findNode("GameCanvas/TutorialPanel"))
      t->getComponent<game::Panel_Tutorial>()->Close();
    for (int i = 0; i < 30; ++i) app->frame();
    for (auto* r : findObjectsOfType<game::SlotRequirement>(true)) {
      r->setEnabled(false);
      r->SetChildrenActive(true);
    }
    slots = static_cast<int>(findObjectsOfType<game::Slot>(true).size());
    findNode("Game")->getComponent<game::AttachmentSpawner>()->Spawn(
        std::string("GameCanvas/PartsPanel/List/Piston"));
    for (int i = 0; i < 60; ++i) app->frame();  // the part has sprung into view
    Node* part = findNode("Spawned/Piston");
    const Camera* cam = Camera::main();
    if (!part || !cam) {
      error = "no part to drag";
      return;
    }
    start = cam->worldToScreenPoint(part->position());
    Touches::press(0, start);
    app->frame();
  }
  void step() {
    const float t = float(frame % 240) / 120.0f;
    const float s = t <= 1 ? t : 2 - t;
    Touches::move(0, start + Vec2{-700 * s, -150 * s});
    app->frame();
    ++frame;
  }
};

void BM_GameFrameWhileDragging(benchmark::State& state) {
  static DragScene scene;
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  for (auto _ : state) scene.step();
  state.counters["slots"] = scene.slots;
  state.counters["selected"] = Selectable::anySelected();
}

void perRun(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit, int runs) {
  b->Unit(unit)
      ->Iterations(1)
      ->Repetitions(runs)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); })
      ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); });
}

BENCHMARK(BM_EncodeTenThousand)->Apply([](benchmark::internal::Benchmark* b) {
  perRun(b, benchmark::kMillisecond, 200);
});
BENCHMARK(BM_DecodeTenThousand)->Apply([](benchmark::internal::Benchmark* b) {
  perRun(b, benchmark::kMillisecond, 200);
});
BENCHMARK(BM_SaveTenThousand)->Apply([](benchmark::internal::Benchmark* b) {
  perRun(b, benchmark::kMillisecond, 100);
});
BENCHMARK(BM_LoadTenThousand)->Apply([](benchmark::internal::Benchmark* b) {
  perRun(b, benchmark::kMillisecond, 200);
});
BENCHMARK(BM_GameFrameWhileDragging)->Apply([](benchmark::internal::Benchmark* b) {
  perRun(b, benchmark::kMicrosecond, 2000);
});

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
