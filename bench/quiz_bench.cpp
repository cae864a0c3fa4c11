// The learning scenes against the frame budget (16.7 ms at 60 frames a second), headless: one
// frame of each quiz scene and of the Learn scene with a topic open, and a 1,000-keystroke
// answer typed into the subjective quiz, each keystroke stored durably (the settings file on
// disk, one fsync a write) and followed by a frame. Counters give mean, median, p95 and p99 of
// single frames or keystrokes, in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>

#include "app/App.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/TextInput.h"
#include "platform/store/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Utf8Text.h"
#include "quiz/SubjectiveQuizManager.h"

namespace el {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double> us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double p) {
    return us[static_cast<size_t>(p * static_cast<double>(us.size() - 1) + 0.5)];
  };
  state.counters["mean_us"] =
      std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
  state.counters["median_us"] = at(0.5);
  state.counters["p95_us"] = at(0.95);
  state.counters["p99_us"] = at(0.99);
}

// The app's pieces without a backend: the shipped content, a settings file in a fresh folder.
struct Headless {
  fs::path dir = fs::temp_directory_path() / "enginelab-quiz-bench";
  SettingsStore settings;
  Content content{ENGINELAB_SOURCE_ASSETS};
  Runtime rt;
  Headless() {
    Log::setEcho(false);
    app::registerAllTypes();
    fs::remove_all(dir);
    fs::create_directories(dir);
    settings.open(dir / "settings.db");
    setCurrentSettings(&settings);
    setCurrentContent(&content);
    rt.setSceneSource(content.sceneSource());
  }
  ~Headless() {
    rt.shutdown();
    setCurrentContent(nullptr);
    setCurrentSettings(nullptr);
    fs::remove_all(dir);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
  }
};

void BM_SceneFrame(benchmark::State& state, const char* scene) {
  Headless app;
  if (!app.rt.loadNow(scene)) {
    state.SkipWithError("the scene does not load");
    return;
  }
  app.frames(120);
  if (std::string(scene).rfind("Learn", 0) == 0) {
    // A topic open on its notes: the paragraphs laid out, the scroll view clamping every frame.
    if (Node* n = findNode("LearnCanvas"))
      for (auto& c : n->components())
        if (std::string(c->typeName()) == "LearnModuleManager") callMethod(*c, "SelectedTopic", 2);
    app.frames(120);
  }
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    app.rt.frame(1.0 / 60);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  report(state, std::move(us));
}
BENCHMARK_CAPTURE(BM_SceneFrame, ObjectiveQuiz, "ObjectiveQuiz")->Iterations(600);
BENCHMARK_CAPTURE(BM_SceneFrame, SubjectiveQuiz, "SubjectiveQuiz")->Iterations(600);
BENCHMARK_CAPTURE(BM_SceneFrame, CombinedQuiz_my, "CombinedQuiz_my")->Iterations(600);
BENCHMARK_CAPTURE(BM_SceneFrame, Learn_topic_open, "Learn")->Iterations(600);

void BM_ThousandKeystrokeAnswer(benchmark::State& state) {
  Headless app;
  app.rt.loadNow("SubjectiveQuiz");
  app.frames(10);
  std::vector<double> us;
  for (auto _ : state) {
    state.PauseTiming();
    auto* m = SubjectiveQuizManager::Instance.get();
    InputField* f = m ? m->answerField.get() : nullptr;
    if (!f) {
      state.SkipWithError("no answer field");
      return;
    }
    f->setText("");
    Prefs::DeleteKey(m->answerKey(m->currentQuestion));
    f->ActivateInputField();
    state.ResumeTiming();
    static const char* keys[] = {"o", "m", "b", "o", "h", " ", "\xC3\xA9", "\n"};
    for (int k = 0; k < 1000; ++k) {
      auto t0 = Clock::now();
      app.rt.post([k] { TextInput::type(keys[k % 8]); });  // as the keyboard delivers it
      app.rt.frame(1.0 / 60);
      us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    if (utf8::codePointCount(f->text) != 1000) state.SkipWithError("keystrokes were lost");
  }
  state.counters["keystrokes"] = static_cast<double>(us.size());
  report(state, std::move(us));
}
BENCHMARK(BM_ThousandKeystrokeAnswer)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
