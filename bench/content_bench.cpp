// Building the scan scenes from the content layout (node files instanced, texts from the
// Details, Malay overlays) against the same scenes written out flat, as the loader sees them
// after expansion. Each repetition is one build; the statistics rows give mean, median, p95, p99.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "platform/assets/Content.h"
#include "platform/assets/SceneExpansion.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {
namespace {

namespace fs = std::filesystem;

double percentile(const std::vector<double>& v, double p) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s[static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5)];
}

// The shipped assets with every scene written out flat: what the layout expands into.
const fs::path& flatAssets() {
  static const fs::path dir = [] {
    fs::path out = fs::temp_directory_path() / "enginelab-flat-assets";
    fs::remove_all(out);
    fs::copy(ENGINELAB_SOURCE_ASSETS, out, fs::copy_options::recursive);
    std::vector<std::string> errors;
    SceneExpansion expansion(ENGINELAB_SOURCE_ASSETS, readContentJson, errors);
    for (auto& e : fs::directory_iterator(out / "scenes")) {
      std::string name = e.path().stem().string();
      if (name == "build") continue;
      nlohmann::json doc;
      std::string err;
      int language = -1;
      if (!readContentJson(e.path(), doc, err) || !expansion.expandScene(name, doc, language))
        continue;
      std::ofstream(e.path()) << doc.dump();
    }
    return out;
  }();
  return dir;
}

void buildScene(benchmark::State& state, const fs::path& assets, const char* scene) {
  Log::setEcho(false);
  app::registerAllTypes();
  Runtime rt;
  for (auto _ : state) {
    Content content(assets);  // fresh each time: a learner's first visit reads every file
    setCurrentContent(&content);
    Scene s(scene, 0);
    if (!content.buildScene(scene, s)) state.SkipWithError("the scene does not build");
    setCurrentContent(nullptr);
  }
}

void BM_BuildLayout(benchmark::State& state, const char* scene) {
  buildScene(state, ENGINELAB_SOURCE_ASSETS, scene);
}
void BM_BuildFlat(benchmark::State& state, const char* scene) {
  buildScene(state, flatAssets(), scene);
}

#define SCENE_BENCH(fn, scene)                                                                     \
  BENCHMARK_CAPTURE(fn, scene, scene)                                                              \
      ->Unit(benchmark::kMillisecond)                                                              \
      ->Iterations(1)                                                                              \
      ->Repetitions(60)                                                                            \
      ->ReportAggregatesOnly(true)                                                                 \
      ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); }) \
      ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); })

SCENE_BENCH(BM_BuildLayout, "Scan v3");
SCENE_BENCH(BM_BuildFlat, "Scan v3");
SCENE_BENCH(BM_BuildLayout, "Scan Dual_my");
SCENE_BENCH(BM_BuildFlat, "Scan Dual_my");
SCENE_BENCH(BM_BuildLayout, "ExplodedViewer2");
SCENE_BENCH(BM_BuildFlat, "ExplodedViewer2");

}  // namespace
}  // namespace el
BENCHMARK_MAIN();
